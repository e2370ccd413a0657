#pragma once
// Symbols of the platform library are visible to every module that links it.
#define PLATFORM_API __attribute__((visibility("default")))
