// The relay buttons' two captions, as the operator reads them: the port tests and the relay
// tests check which one shows.
#pragma once

inline constexpr const char* kTransferCaption = "Передать в приемник";
inline constexpr const char* kStopCaption = "Остановить передачу";
