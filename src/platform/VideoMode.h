#pragma once

namespace zizuvu {

enum class VideoMode { Text, Graphics };

}  // namespace zizuvu
