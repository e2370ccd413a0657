#pragma once
// Start-up and shut-down of the client layer's units, in the order of their
// dependencies. A plug-in runs them when it is loaded and unloaded (the host
// has registered its modules by then).
void SdkInitializeUnits();
void SdkFinalizeUnits();
