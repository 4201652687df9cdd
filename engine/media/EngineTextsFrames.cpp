// Squares and balloons: frames of sprites cut from one texture, border piece i from segment i,
// with a flat centre one layer below.

#include <array>

#include "engine/media/EngineTextsInternal.h"

namespace {

// Values index Directions and double as segment numbers. The even ones are edges and the odd ones
// between them corners, which IsCorner and the rounding in TBallon::Build rely on.
constexpr int32_t North = 0, East = 2, South = 4, West = 6;

float Dx(int32_t direction) {
  return static_cast<float>(Directions[direction][0]);
}
float Dy(int32_t direction) {
  return static_cast<float>(Directions[direction][1]);
}

bool IsCorner(int32_t direction) {
  return direction % 2 != 0;
}

// Returns nullptr when CreateSprite leaves no sprite, so a slot of the frame can stay empty and
// every later walk over the pieces has to test for that.
TSprite* MakePiece(TCanvas* canvas, int32_t layer, TTexture* texture, int32_t segment, float x,
                   float y, float width, float height) {
  TSprite* sprite = nullptr;
  CreateSprite(sprite, canvas, layer);
  if (sprite == nullptr) return nullptr;
  sprite->X = x;
  sprite->Y = y;
  sprite->Width = width;
  sprite->Height = height;
  sprite->SetTexture(0, texture);
  sprite->SetSegment(0, segment);
  return sprite;
}

// The centre has no texture, only its tint, and is made at (0, 0); SetPosition later puts it on
// the frame's point.
TSprite* MakeCentre(TCanvas* canvas, int32_t layer, float width, float height) {
  TSprite* sprite = MakePiece(canvas, layer - 1, nullptr, 0, 0.0f, 0.0f, width, height);
  if (sprite != nullptr) sprite->SetShading(shadingOnlyTint);
  return sprite;
}

// Colour or opacity: stored in the frame and given to every piece it has.
template <class Value>
void SetOnPieces(TFrame& frame, Value TFrame::*field, Value TSprite::*pieceField, Value value,
                 const std::array<TSprite**, DirectionCount + 2>& outline) {
  // An unchanged value returns before any piece is touched, so the frame's stored value must
  // always match what its pieces show.
  if (value == frame.*field) return;
  frame.*field = value;
  if (frame.Centre != nullptr) frame.Centre->*pieceField = value;
  for (TSprite** piece : outline)
    if (piece != nullptr && *piece != nullptr) (*piece)->*pieceField = value;
}

}  // namespace

// TFrame

void TFrame::Added() {
  // A frame comes from a free list and may still hold its last user's colour and opacity, which
  // would make SetOnPieces skip a change the new pieces need.
  Color = ColorWhite;
  Alpha = 1.0f;
}

void TFrame::Removed() {
  ReleaseSprite(Centre);
  // Outline is virtual, so a balloon's tail and split edge are released here too without an
  // override of Removed.
  for (TSprite** piece : Outline())
    if (piece != nullptr) ReleaseSprite(*piece);
  // Build places the centre, and all of a balloon's pieces, around (0, 0), and SetPosition moves
  // pieces by the difference from X and Y, so a reused frame has to start there.
  X = Y = 0.0f;
}

TFrame::TOutline TFrame::Outline() {
  TOutline outline{};
  for (int32_t i = 0; i < DirectionCount; ++i) outline[i] = &Border[i];
  return outline;
}

void TFrame::SetPosition(TPoint position) {
  if (position.X == X && position.Y == Y) return;
  // Pieces don't store their offset from the centre, so they are shifted: going from X 10 to X 30
  // adds 20 to each. The difference must be taken before X and Y are overwritten.
  const float dx = position.X - X, dy = position.Y - Y;
  X = position.X;
  Y = position.Y;
  for (TSprite** piece : Outline()) {
    if (piece == nullptr || *piece == nullptr) continue;
    (*piece)->X += dx;
    (*piece)->Y += dy;
  }
  if (Centre != nullptr) {
    Centre->X = X;
    Centre->Y = Y;
  }
}

void TFrame::SetColor(TColor color) {
  SetOnPieces(*this, &TFrame::Color, &TSprite::Color, color, Outline());
}

void TFrame::SetAlpha(float alpha) {
  SetOnPieces(*this, &TFrame::Alpha, &TSprite::Alpha, alpha, Outline());
}

// TSquare

void TSquare::Added() {
  TFrame::Added();
  // This is the size Build lays out, three pieces of one border size each way. SetSize compares
  // against it and would otherwise skip or repeat work.
  Width = Height = 3.0f * static_cast<float>(BorderSize);
}

void TSquare::Build(const std::string& textureName, bool withCentre) {
  const float b = static_cast<float>(BorderSize);
  if (withCentre) Centre = MakeCentre(Canvas, Layer, b, b);
  TTexture* texture = GetTexture(textureName);
  for (int32_t i = 0; i < DirectionCount; ++i)
    Border[i] = MakePiece(Canvas, Layer, texture, i, X + b * Dx(i), Y + b * Dy(i), b, b);
}

void TSquare::SetSize(TPoint size) {
  if (size.X == Width && size.Y == Height) return;
  Width = size.X;
  Height = size.Y;
  const float b = static_cast<float>(BorderSize);
  const float innerWidth = Width - 2.0f * b, innerHeight = Height - 2.0f * b;
  for (int32_t i = 0; i < DirectionCount; ++i) {
    TSprite* piece = Border[i];
    if (piece == nullptr) continue;
    // Pieces are placed afresh from X and Y, half a border inside the outer edge. With border 8
    // and size 100 by 60, the east piece sits at X + 46 and is 44 high; corners keep their 8 by 8.
    piece->X = X + Dx(i) * (Width / 2.0f - b / 2.0f);
    piece->Y = Y + Dy(i) * (Height / 2.0f - b / 2.0f);
    if (IsCorner(i)) continue;
    if (i == North || i == South)
      piece->Width = innerWidth;
    else
      piece->Height = innerHeight;
  }
  if (Centre != nullptr) {
    Centre->Width = innerWidth;
    Centre->Height = innerHeight;
  }
}

// TBallon

TFrame::TOutline TBallon::Outline() {
  TOutline outline = TFrame::Outline();
  outline[DirectionCount] = &Tail;
  outline[DirectionCount + 1] = &SplitEdge;
  return outline;
}

// Width and Height must be set before this call. The tail position is relative to the balloon's
// centre, and only its coordinate along the tail's edge is used. A side of -1 wraps to 7 and
// becomes 6, west.
void TBallon::Build(TPoint tailPosition, int32_t tailSide, int32_t borderSize, int32_t tailSize,
                    const std::string& textureName, bool withCentre) {
  // The tail stands on an edge; any other side is taken to the edge it belongs to.
  const int32_t side = ((tailSide % DirectionCount + DirectionCount) % DirectionCount) & ~1;
  const float a = static_cast<float>(borderSize), t = static_cast<float>(tailSize);
  const float innerWidth = Width - 2.0f * a, innerHeight = Height - 2.0f * a;
  const float hx = Width / 2.0f - a / 2.0f, hy = Height / 2.0f - a / 2.0f;
  if (withCentre) Centre = MakeCentre(Canvas, Layer, innerWidth, innerHeight);
  TTexture* texture = GetTexture(textureName);
  for (int32_t i = 0; i < DirectionCount; ++i) {
    // The tail's edge is made last, in up to two parts, once the tail's place is known.
    if (i == side) continue;
    const float w = IsCorner(i) || i == East || i == West ? a : innerWidth;
    const float h = IsCorner(i) || i == North || i == South ? a : innerHeight;
    Border[i] = MakePiece(Canvas, Layer, texture, i, hx * Dx(i), hy * Dy(i), w, h);
  }
  // A range that is empty (a balloon too small for its tail) gives the low end.
  auto clamp = [](float v, float low, float high) {
    // std::clamp would not do here, as its behaviour is undefined when low exceeds high.
    return v < low || high < low ? low : (v > high ? high : v);
  };
  const bool horizontal = side == North || side == South;
  const float inner = horizontal ? innerWidth : innerHeight;
  // Keeps the whole tail between the corners: with width 100, border 10 and tail 20, the inner
  // edge is 80 long, so the tail's centre stays within -30 and 30.
  const float along = clamp(horizontal ? tailPosition.X : tailPosition.Y, -inner / 2.0f + t / 2.0f,
                            inner / 2.0f - t / 2.0f);
  // Across: the tail stands on the inner edge and reaches t outwards.
  const float across = (horizontal ? innerHeight : innerWidth) / 2.0f + t / 2.0f;
  const float sign = side == North || side == West ? -1.0f : 1.0f;
  const int32_t tailSegment = 8 + side / 2;
  if (horizontal)
    Tail = MakePiece(Canvas, Layer, texture, tailSegment, along, sign * across, t, t);
  else
    Tail = MakePiece(Canvas, Layer, texture, tailSegment, sign * across, along, t, t);
  // The tail's edge in two parts, from each corner to the tail.
  const float half = horizontal ? hx : hy;
  const float edge = sign * (horizontal ? hy : hx);
  // What the tail leaves of the inner edge on either side. With those sizes and the tail at 10,
  // first is 40 and second 20, which with the tail's 20 make up the 80.
  const float first = along + half - a / 2.0f - t / 2.0f;
  const float second = half - along - a / 2.0f - t / 2.0f;
  auto part = [&](float length, float centre) -> TSprite* {
    // A tail pushed against a corner leaves no room on that side, so that part is not made and its
    // slot stays nullptr.
    if (!(length > 0.0f)) return nullptr;
    if (horizontal) return MakePiece(Canvas, Layer, texture, side, centre, edge, length, a);
    return MakePiece(Canvas, Layer, texture, side, edge, centre, a, length);
  };
  Border[side] = part(first, -half + a / 2.0f + first / 2.0f);
  SplitEdge = part(second, half - a / 2.0f - second / 2.0f);
}

// Create and release

void CreateSquare(TSquare*& square, TCanvas* canvas, int32_t layer, int32_t borderSize,
                  const std::string& textureName, bool withCentre) {
  TSquare* made = TakeFree(square, GetSquares(), canvas, layer);
  if (made == nullptr) return;
  // Added works out the starting size from BorderSize, so it is set before the square joins the
  // list.
  made->BorderSize = borderSize;
  GetSquares().Add(made, false);
  made->Build(textureName, withCentre);
  square = made;
}

void ReleaseSquare(TSquare*& square) {
  DeleteListed(square);
}

void CreateBallon(TBallon*& ballon, TCanvas* canvas, int32_t layer, TPoint size,
                  int32_t borderSize, int32_t tailSize, TPoint tailPosition, int32_t tailSide,
                  const std::string& textureName, bool withCentre) {
  TBallon* made = TakeFree(ballon, GetBallons(), canvas, layer);
  if (made == nullptr) return;
  // Unlike a square, a balloon gets its final size here, because Build reads it and there is no
  // SetSize to stretch the pieces later.
  made->Width = size.X;
  made->Height = size.Y;
  GetBallons().Add(made, false);
  made->Build(tailPosition, tailSide, borderSize, tailSize, textureName, withCentre);
  ballon = made;
}

void ReleaseBallon(TBallon*& ballon) {
  DeleteListed(ballon);
}
