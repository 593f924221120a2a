/*
 * Builds a draggable piece from its text pattern and drives its scale, travel, shadow, draw order
 * and final fall. The cell loops walk the transform's direct children, so shadows, which hang one
 * level deeper, are missed by the collider and order changes. Scale and position each have their
 * own tween handle, killed before a replacement starts, so a resize and a travel can run side by
 * side.
 */
#include "game/Block.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/tween/Tween.h"
#include "game/PatternText.h"

GF_COMPONENT_FIELDS(Block)

const engine::Sprite* Block::getView(const std::string& c) const {
  const std::string key = pattern::TrimLower(c);
  // An empty cell text is a gap and gives none silently; an unknown name also gives none, but is
  // logged.
  if (key.empty()) return nullptr;
  for (const engine::Sprite& s : view)
    if (pattern::Lower(s.name) == key) return &s;
  engine::Log::Error("View null " + key);
  return nullptr;
}

void Block::Generate() {
  engine::Engine* engine = engine::Engine::Current();
  engine::Transform* root = transform();
  // Backwards, so that removing a child does not shift the indexes still to visit.
  for (int i = root->childCount() - 1; i >= 0; --i) engine->DestroyImmediate(root->GetChild(i)->gameObject());
  const auto rows = pattern::Parse(pattern);
  for (size_t i = 0; i < rows.size(); ++i) {
    for (size_t j = 0; j < rows[i].size(); ++j) {
      const engine::Sprite* sprite = getView(rows[i][j]);
      if (!sprite) continue;
      if (!cellTemplate) {
        engine::Log::Error("Block '" + name() + "' has no cell template");
        return;
      }
      engine::GameObject* cell = engine->Instantiate(cellTemplate->gameObject(), root);
      // Columns run along x and rows up y, so the first row is the lowest: with margin {1, 1}, row
      // 2, column 1 stands at (1, 2, 0). Skipped cells still use up their column.
      cell->transform()->SetLocalPosition(
          {margin.x * static_cast<float>(j), margin.y * static_cast<float>(i), 0});
      cell->SetActive(true);
      if (auto* sr = cell->GetComponent<engine::SpriteRenderer>()) sr->sprite = *sprite;
    }
  }
  root->SetLocalScale(startScale);
}

void Block::Awake() {
  if (transform()->childCount() == 0 && !pattern.empty()) Generate();
}

void Block::Start() { transform()->SetLocalScale(startScale); }

engine::Vector3 Block::position() const { return transform()->position(); }
void Block::SetPosition(engine::Vector3 world) { transform()->SetPosition(world); }

void Block::OnSelect() { ScaleTo({1, 1, 1}, 0.5f); }
void Block::OnRevert() { ScaleTo(startScale, 0.5f); }

void Block::ShowShadow(bool shown) {
  for (engine::Transform* cell : transform()->children()) {
    auto* look = cell->gameObject()->GetComponent<engine::SpriteRenderer>();
    engine::Transform* shadow = nullptr;
    for (engine::Transform* c : cell->children())
      if (c->gameObject()->name == kShadowName) shadow = c;
    // With no shadow yet, hiding has nothing to do, and a cell without a renderer gets none.
    if (!shadow) {
      if (!shown || !look) continue;
      // Made at the first pick-up and kept for the next ones.
      shadow = engine::World::Current()->CreateGameObject(kShadowName, cell)->transform();
      shadow->SetLocalPosition(kShadowOffset);
      shadow->gameObject()->AddComponent<engine::SpriteRenderer>()->sprite = engine::Sprite{kShadowSprite};
    }
    // Copied at each showing, as setOrder does not reach shadows: set the block's order first.
    if (shown && look)
      shadow->gameObject()->GetComponent<engine::SpriteRenderer>()->sortingOrder = look->sortingOrder;
    shadow->gameObject()->SetActive(shown);
  }
}

void Block::ScaleIn(float duration) {
  transform()->SetLocalScale({0, 0, 0});
  ScaleTo(startScale, duration);
}

void Block::FinishScale() { scaleTween_.Complete(); }

void Block::TravelFrom(engine::Vector3 from, float seconds) {
  // Read before the jump to `from`: the block must already stand at its destination when this is
  // called.
  const engine::Vector3 to = position();
  SetPosition(from);
  travel_.Kill();
  travel_ = engine::Tween::Move(transform(), to, seconds).SetEase(engine::Ease::OutCubic);
}

bool Block::StopTravel() {
  // Asked before Kill, which ends the tween.
  const bool underWay = travel_.IsActive();
  travel_.Kill();
  return underWay;
}

void Block::ScaleTo(engine::Vector3 to, float duration) {
  scaleTween_.Kill();
  scaleTween_ = engine::Tween::Scale(transform(), to, duration);
}

void Block::SetEnableCollider(bool enable) {
  for (engine::Transform* cell : transform()->children())
    if (auto* box = cell->gameObject()->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(enable);
}

void Block::setOrder(int order) {
  for (engine::Transform* cell : transform()->children())
    if (auto* sr = cell->gameObject()->GetComponent<engine::SpriteRenderer>()) sr->sortingOrder = order;
}

// Each cell gets its own body, and its collider stops being a trigger so that it can bump into
// things. The vertical push is 0 to 5, never downward.
void Block::FallAnim() {
  for (engine::Transform* cell : transform()->children()) {
    engine::GameObject* go = cell->gameObject();
    if (auto* box = go->GetComponent<engine::BoxCollider2D>()) box->SetTrigger(false);
    auto* body = go->AddComponent<engine::Rigidbody2D>();
    body->AddTorque(static_cast<float>(engine::Random::Range(-30, 30)));
    body->AddForce({static_cast<float>(engine::Random::Range(-10, 10)), engine::Random::Range(0.0f, 5.0f)});
  }
}
