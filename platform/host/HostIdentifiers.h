#pragma once

#include <CoreFoundation.h>

// The interface and message identifiers of the host's plug-in protocol, each made once per process
// (CFUUIDGetConstantUUIDWithBytes), so callers compare them with CFEqual and never release them.
// IUnknown's identifier is in IUnknown.h; IMemAPI's belongs to the core library
// (IMemAPIInterfaceID), which every user of these already links.

// Interfaces the component implements for the host.
CFUUIDRef IMPInitialiseInterfaceID();
CFUUIDRef IMPEventFilterInterfaceID();
CFUUIDRef IMPNotificationSinkInterfaceID();
CFUUIDRef IMPServicesInterfaceID();
CFUUIDRef IPersistInterfaceID();
CFUUIDRef IPersistStreamInterfaceID();
CFUUIDRef ISpecifyPropertyPagesInterfaceID();
CFUUIDRef IPropertyPageInterfaceID();

// Interfaces the host offers, asked of its IUnknown.
CFUUIDRef IMPPortListInterfaceID();
CFUUIDRef IMPPortUseInterfaceID();
CFUUIDRef IMPClientInfoInterfaceID();
CFUUIDRef IConnectionPointContainerInterfaceID();
// Asked of the asynchronous output.
CFUUIDRef IMPOutputPacingInterfaceID();

// The first 16 bytes of the host message that tells that its MIDI ports changed.
CFUUIDRef MPPortsChangedMessageID();
