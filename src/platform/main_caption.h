#pragma once

namespace hk240 {

// The main window's caption (UTF-8); also the title of messages that speak for the whole program and
// the title the single-instance guard looks for.
inline constexpr const char *MainCaption = "Badanie Wytrzymałości Materiałów KORAX";

} // namespace hk240
