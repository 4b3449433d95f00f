/*
 * Reads the tutorial's dialog lines and the look of its dialog box from JSON, then turns them into
 * a template that builds the box in the scene. Loading walks two name tables, one for faces and
 * one for dialogs, and fills one content object from them. The template keeps its own copy of that
 * content and, on each instantiation, creates the child objects and hands their pointers to the
 * TextBoxController. Loading comes first, because the template looks faces up with at(), which
 * throws when one is absent.
 */
#include "campaign/tutorial_content.h"

#include <utility>

#include "engine/content.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/box_collider_2d.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"
#include "foundation/presentation/sorting_layers.h"

namespace corvane {
namespace {

// The names serve twice, as keys under "faces" and as the mugshot values a line may use, and both
// match case exactly. The template reads all eight faces, so dropping an entry here would make it
// throw std::out_of_range.
constexpr std::array<std::pair<DialogSprite, const char*>, 8> kFaceNames{{
    {DialogSprite::happy, "happy"},
    {DialogSprite::sad, "sad"},
    {DialogSprite::TutorialBoss, "TutorialBoss"},
    {DialogSprite::star_Eyes, "star_Eyes"},
    {DialogSprite::Cute, "Cute"},
    {DialogSprite::Sus, "Sus"},
    {DialogSprite::Confused, "Confused"},
    {DialogSprite::shocked, "shocked"},
}};

// The order must follow TutorialDialog, because Dialog() indexes the loaded array by enum value:
// "whistle" sits at index 4 and TutorialDialog::Whistle is 4.
constexpr std::array<const char*, 7> kDialogNames{"shield",  "load",  "shoot",         "booster",
                                                  "whistle", "trait", "booster_unlock"};

DialogSprite ReadFace(const engine::ContentNode& node) {
  const auto name = node.As<std::string>();
  for (const auto& [face, face_name] : kFaceNames) {
    if (name == face_name) return face;
  }
  // No return follows, so the function relies on Fail raising the error and not coming back.
  node.Fail("is not a dialog face: " + node.Quoted());
}

TutorialDialogLine ReadLine(const engine::ContentNode& node) {
  TutorialDialogLine line;
  line.text = node.Get<std::string>("text");
  // Fails on the "text" child, not on the whole line, so that the error names the field at fault.
  if (line.text.empty()) node["text"].Fail("is empty");
  line.y = node.GetBetween("y", -12.0f, 12.0f);
  line.mugshot = ReadFace(node["mugshot"]);
  line.dark_screen = node.Get<bool>("dark_screen");
  line.highlight = node.Get<bool>("highlight");
  return line;
}

// Wide enough to cover the portrait view of any screen.
constexpr engine::Vec2 kScreenCover{40, 40};

}  // namespace

TutorialContent LoadTutorialContent(const std::string& assets_folder) {
  const engine::ContentNode root =
      engine::LoadContent(assets_folder + "/" + TutorialContent::kFileName);
  TutorialContent content;
  const engine::ContentNode box = root["dialog_box"];
  const engine::ContentNode faces = box["faces"];
  // Uses the same table as ReadFace, so whatever mugshot a line is allowed to name also has a
  // sprite.
  for (const auto& [face, name] : kFaceNames) content.faces[face] = faces.Get<std::string>(name);
  content.box_sprite = box.Get<std::string>("box_sprite");
  content.dark_screen_sprite = box.Get<std::string>("dark_screen_sprite");
  content.highlight_sprite = box.Get<std::string>("highlight_sprite");
  const engine::ContentNode scale = box["highlight_scale"];
  // The shape is checked before At(0) and At(1) are read. A value of [1.5, 2] becomes {1.5, 2, 0}.
  if (!scale.is_array() || scale.size() != 2) scale.Fail("must be a scale [x, y]");
  content.highlight_scale = {scale.At(0).As<float>(), scale.At(1).As<float>(), 0};
  const engine::ContentNode dialogs = root["dialogs"];
  for (std::size_t i = 0; i < kDialogNames.size(); ++i) {
    content.dialogs[i] = ReadLine(dialogs[kDialogNames[i]]);
  }
  return content;
}

engine::Template TutorialDialogTemplate(const TutorialContent& content) {
  // The content is captured by value, so the template stays usable after the caller's object is
  // gone.
  return [content](engine::GameObject& object) {
    engine::Engine& live = object.engine();
    object.AddComponent<engine::Animator>();
    auto& box = object.AddComponent<TextBoxController>();
    box.happy_sprite = content.faces.at(DialogSprite::happy);
    box.cry_sprite = content.faces.at(DialogSprite::sad);
    box.tutorial_boss_sprite = content.faces.at(DialogSprite::TutorialBoss);
    box.star_eyes_cute = content.faces.at(DialogSprite::star_Eyes);
    box.cute_spite = content.faces.at(DialogSprite::Cute);
    box.sus_sprite = content.faces.at(DialogSprite::Sus);
    box.confused_sprite = content.faces.at(DialogSprite::Confused);
    box.shocked_sprite = content.faces.at(DialogSprite::shocked);

    engine::GameObject& dark = live.CreateObject("DarkScreen", &object);
    auto& dark_look = dark.AddComponent<engine::SpriteRenderer>();
    dark_look.sprite = content.dark_screen_sprite;
    dark_look.size = kScreenCover;
    dark_look.sorting_layer = kHighlightLayer;
    dark_look.color = {0, 0, 0, 0.6f};
    box.dark_screen = &dark;

    engine::GameObject& screen = live.CreateObject("ScreenButton", &object);
    // The collider covers the whole view, so that a tap anywhere can reach the button.
    screen.AddComponent<engine::BoxCollider2D>().size = kScreenCover;
    box.all_screen_button = &screen.AddComponent<CustomButton>();

    engine::GameObject& holder = live.CreateObject("DialogBox", &object);
    auto& frame = holder.AddComponent<engine::SpriteRenderer>();
    frame.sprite = content.box_sprite;
    frame.size = {9, 3};
    frame.sorting_layer = kHighlightLayer;
    frame.sorting_order = 1;
    box.holder = &holder;
    engine::GameObject& face = live.CreateObject("Mugshot", &holder);
    // Face and text are children of the holder and so move with the box. Measured from centres,
    // the 9-wide frame runs from -4.5 to 4.5, the face from -4.3 to -2.1 and the text from -1.7 to
    // 3.9, which keeps the two apart.
    face.transform().position = {-3.2f, 0, 0};
    auto& face_look = face.AddComponent<engine::SpriteRenderer>();
    face_look.size = {2.2f, 2.2f};
    face_look.sorting_layer = kHighlightLayer;
    face_look.sorting_order = 2;
    box.mugshot_sprite = &face_look;
    engine::GameObject& text = live.CreateObject("Text", &holder);
    text.transform().position = {1.1f, 0, 0};
    auto& label = text.AddComponent<engine::UIText>();
    label.size = {5.6f, 2.4f};
    label.font_size = 0.42f;
    label.color = {0.15f, 0.1f, 0.05f, 1};
    box.text_box = &label;

    engine::GameObject& highlight = live.CreateObject("Highlight", &object);
    auto& ring = highlight.AddComponent<engine::SpriteRenderer>();
    ring.sprite = content.highlight_sprite;
    ring.size = {2.4f, 2.4f};
    ring.sorting_layer = kHighlightLayer;
    // See-through, so the button under it still shows.
    ring.color = {1, 1, 1, 0.4f};
    // Starts hidden, since ShowDialog asks for the highlight only when both the caller and the
    // line want it.
    highlight.SetActive(false);
    box.highlight_obj = &highlight;
  };
}

}  // namespace corvane
