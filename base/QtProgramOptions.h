// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Qt's own options, which every Qt program takes (-platform, -style, ...): those followed by a value,
// and the flags. A program accepts them even when it shows no window, so that a script passing them
// to every Qt program it starts does not fail.
inline constexpr const char* QtValueOptions[] = {"platform",
                                                 "platformpluginpath",
                                                 "platformtheme",
                                                 "plugin",
                                                 "qwindowgeometry",
                                                 "qwindowicon",
                                                 "qwindowtitle",
                                                 "display",
                                                 "geometry",
                                                 "style",
                                                 "stylesheet",
                                                 "session",
                                                 "name",
                                                 "title",
                                                 "visual",
                                                 "fontengine"};
inline constexpr const char* QtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
