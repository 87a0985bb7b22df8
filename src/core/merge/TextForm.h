#pragma once

namespace kalmora {

// What a merged text is. Values merged into HTML have "<", ">", "&" and '"' written as entities,
// so that a field's text reads as text and cannot add markup; plain text takes values as they are.
enum class TextForm { Plain, Html };

}  // namespace kalmora
