// How the desktop knows the bench's window: the name of its desktop entry (so a dock or task bar
// shows the entry's name and icon for it) and the window icon, the installed icon theme's first,
// the built-in one when the program runs from its build folder.
#pragma once

inline constexpr char kDesktopEntryName[] = "com.orvix.SatProbe";
inline constexpr char kIconName[] = "orvix-sat-probe";

// Sets both for the running application.
void setDesktopIdentity();
