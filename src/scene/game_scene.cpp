#include "scene/game_scene.h"

#include "board/game_manager.h"
#include "board/grid.h"
#include "board/hint_manager.h"
#include "board/input_controller.h"
#include "board/previewer.h"
#include "board/tile.h"
#include "effects/clips.h"
#include "effects/explosion.h"
#include "effects/fake_tile.h"
#include "effects/sounds.h"
#include "engine/audio_source.h"
#include "powerups/add_fill.h"
#include "scene/palette.h"

namespace tq {

namespace {

constexpr float kTileSize = 0.8f;  // with the default gaps: a pitch of 1.0 x 1.1
constexpr int kVoices = 8;

std::unique_ptr<Object> make_object(const char* name) {
    return std::make_unique<Object>(name);
}

Object& child(Object& parent, const char* name) {
    return parent.add_child(make_object(name));
}

// A tile's coloured face with its number; board tiles and flying copies share it.
Object& tile_face(Object& root, SortLayer face_layer, SortLayer label_layer, Object*& number_out) {
    Object& bg = child(root, "tile_bg");
    bg.sprite = Sprite{palette::kTileFallback,
                       {kTileSize, kTileSize},
                       0.2f,
                       Shape::RoundedRect,
                       face_layer,
                       0,
                       true};
    Object& number = child(bg, "text");
    number.local_position = {0, -0.01f, 0};
    number.text =
        Text{"", palette::kTileText, 0.24f, TextAlign::Center, 0.68f, true, label_layer, 1};
    number_out = &number;
    return bg;
}

// A board tile: the face and, in its upper right corner, the merge preview.
std::unique_ptr<Object> tile_template() {
    auto root = make_object("tile");
    Tile& t = root->add<Tile>();
    Object& bg = tile_face(*root, SortLayer::TileBg, SortLayer::TileLabel, t.text);
    Object& preview = child(bg, "preview_text");
    preview.local_position = {0.33f, 0.285f, 0};
    preview.text = Text{"",   palette::kPreviewText, 0.11f, TextAlign::Right, 0.4f,
                        true, SortLayer::TileLabel,  1};
    Object& close = child(bg, "close");
    close.local_position = {0.3f, 0.3f, 0};
    close.sprite = Sprite{
        palette::kClose, {0.22f, 0.22f}, 0.5f, Shape::Circle, SortLayer::TileLabel, 2, false};
    close.set_active(false);
    t.tile_bg = &bg;
    t.spriteRenderer = &bg;
    t.preview_text = &preview;
    t.close_go = &close;
    return root;
}

// A flying copy draws above the board.
std::unique_ptr<Object> fake_tile_template() {
    auto root = make_object("fake_tile");
    FakeTile& f = root->add<FakeTile>();
    Object& bg = tile_face(*root, SortLayer::Effects, SortLayer::Effects, f.text);
    f.tile_bg = &bg;
    f.spriteRenderer = &bg;
    return root;
}

std::unique_ptr<Object> spark_template() {
    auto root = make_object("spark");
    Object& burst = child(*root, "upgrade_go");
    burst.particles = ParticleBurst{};
    Explosion& e = root->add<Explosion>();
    e.upgrade_go = &burst;
    return root;
}

void build_hud(Scene& scene, GameManager& gm) {
    auto canvas = make_object("canvas");
    canvas->canvas_root = true;
    Object& c = scene.add_root(std::move(canvas));

    Object& panel = child(c, "score_panel");
    panel.local_position = {0, 740, 0};
    panel.image = Image{palette::kPanel, {500, 180}, 0.25f, 1, ""};
    Object& label = child(panel, "score_label");
    label.local_position = {0, 48, 0};
    label.text =
        Text{"SCORE", palette::kLabel, 26, TextAlign::Center, 0, true, SortLayer::Default, 0};
    Object& score = child(panel, "score_text");
    score.local_position = {0, -22, 0};
    score.text =
        Text{"0", palette::kScore, 62, TextAlign::Center, 460, true, SortLayer::Default, 0};
    gm.score_text = &score;

    Object& menu = child(c, "menu_button");
    menu.local_position = {-405, 740, 0};
    menu.image = Image{palette::kButton, {130, 130}, 0.3f, 1, "menu"};
    Object& sound = child(c, "sound_button");
    sound.local_position = {405, 740, 0};
    sound.image = Image{palette::kButton, {130, 130}, 0.3f, 1, "sound_on"};
    gm.sound_icon = &sound;
}

void build_game_scene(Engine& engine, Scene& scene) {
    engine.camera().ortho_size = 6.4f;

    // The board container sits at the world origin and shrinks with the layout.
    auto board = make_object("board");
    board->add_tag("scale");
    Object& tiles_parent = scene.add_root(std::move(board));
    Object& backdrop = child(tiles_parent, "board_backdrop");
    backdrop.local_position = {0, -0.55f, 0};
    backdrop.sprite = Sprite{palette::kBoard,
                             {6.25f, 9.15f},
                             0.05f,
                             Shape::RoundedRect,
                             SortLayer::Background,
                             0,
                             false};
    tiles_parent.clip = Object::ClipArea{{0, -0.55f}, {6.25f, 9.15f}};

    auto marker = make_object("first_item_pos");
    marker->local_position = {-250, 330, 0};
    Object& first_item_pos = scene.add_root(std::move(marker));

    auto fakes = make_object("fake_tiles");
    fakes->add_tag("scale");
    Object& fake_parent = scene.add_root(std::move(fakes));
    auto sparks = make_object("sparks");
    sparks->add_tag("scale");
    Object& spark_parent = scene.add_root(std::move(sparks));

    auto sound_player = make_object("sounds");
    for (int i = 0; i < kVoices; ++i) sound_player->add<AudioSource>();
    Sounds& sounds = sound_player->add<Sounds>();
    // Made once per run; every load of the scene shares them.
    static const GameClips clips = synthesize_clips();
    sounds.boom_sound = clips.pop;
    sounds.tap_sound = clips.tap;
    sounds.whoop_sound = clips.whoop;
    sounds.wrong_sound = clips.wrong;
    sounds.winning_sound = clips.winning;
    sounds.firecracker_sound = clips.firecracker;
    scene.add_root(std::move(sound_player));

    auto helpers = make_object("board_helpers");
    helpers->add<HintManager>();
    helpers->add<Previewer>();
    helpers->add<AddFill>();
    scene.add_root(std::move(helpers));

    // GameManager and Grid share one object; GameManager finds its Grid there.
    auto game = make_object("game");
    Grid& grid = game->add<Grid>();
    GameManager& gm = game->add<GameManager>();
    grid.gridTileGO = tile_template;
    grid.tiles_parent = &tiles_parent;
    grid.fake_tile_template = fake_tile_template;
    grid.explosion_template = spark_template;
    grid.fake_tiles_parent = &fake_parent;
    grid.explosion_parent = &spark_parent;
    gm.first_item_pos = &first_item_pos;
    build_hud(scene, gm);
    // The menu arrives with the screens; until then the board is in play at once.
    gm.state = GameManager::State::Playing;

    auto input = make_object("input");
    input->add<InputController>().game = &gm;
    scene.add_root(std::move(input));
    scene.add_root(std::move(game));
}

}  // namespace

void register_game_scenes(Engine& engine) {
    engine.register_scene(kGameScene, [&engine](Scene& scene) { build_game_scene(engine, scene); });
}

}  // namespace tq
