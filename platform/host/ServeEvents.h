#pragma once

#include <functional>

// Serves the calling (GUI) thread's events, and the deletions they schedule, until `condition`
// holds; false when `timeoutMs` passed first. It sleeps while no event comes, so whatever makes
// the condition true on another thread must post an event to wake it.
bool serveEventsUntil(const std::function<bool()>& condition, int timeoutMs);
