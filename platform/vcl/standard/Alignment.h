#pragma once
// The placement values shared by the standard widgets.
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
// The two-way alignment of the tab bars and of the grouped buttons.
enum class TLeftRight { taLeftJustify, taRightJustify };
enum class TTextLayout { tlTop, tlCenter, tlBottom };
enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
