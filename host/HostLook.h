#pragma once

// The look of the stand-in host program, which the editor's forms are laid out for: 72 dpi, the
// host's style, and the DejaVu fonts standing in for the Helvetica and Arial the forms name.
namespace HostLook {

// Before the application object exists: the screen's dots per inch (unless the environment names
// its own).
void beforeApplication();
// Once the application object exists: the style and the fonts.
void apply();

} // namespace HostLook
