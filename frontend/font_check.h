// font_check.h — whether any installed font can draw Traditional Chinese.
#pragma once

namespace tinkle::frontend {

// True when the font system draws a common Traditional Chinese character. Without
// such a font every Chinese candidate is filtered out, so the addon warns at start-up.
bool canDrawTraditionalChinese();

}  // namespace tinkle::frontend
