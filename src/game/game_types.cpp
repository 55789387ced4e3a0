/*
 * Fills a type registry with the game's component classes, one add call for each class. The
 * function runs straight through without branches and returns nothing, so its result is what the
 * caller finds in the registry afterwards. The list is kept by hand: a new component needs both
 * its header among the includes, because add takes the class as a template argument, and a line in
 * the function. The field and operation names of a class are not given here but in its own Reflect
 * method.
 */
#include "game/game_types.h"

#include "actors/ai_bot_checkpoint.h"
#include "actors/ai_bot_patrol.h"
#include "actors/car_ai.h"
#include "actors/car_enable_disable.h"
#include "actors/car_follow.h"
#include "actors/car_info.h"
#include "actors/car_manager.h"
#include "actors/foot_print_instan.h"
#include "actors/nav_mesh_move.h"
#include "actors/nav_mesh_test.h"
#include "actors/player_animation_c.h"
#include "actors/player_camera_move.h"
#include "actors/player_follow.h"
#include "actors/player_manager.h"
#include "actors/player_move.h"
#include "actors/take_position.h"
#include "ads/ad_load.h"
#include "ads/ad_management.h"
#include "ads/analytics.h"
#include "ads/check_connectivity.h"
#include "frontend/cl_manager.h"
#include "frontend/game_load.h"
#include "frontend/loading_canvas.h"
#include "frontend/loading_script.h"
#include "frontend/main_menu_manager.h"
#include "frontend/rate_us.h"
#include "frontend/setting_music.h"
#include "game/fader.h"
#include "game/game_manager.h"
#include "game/level_manager.h"
#include "game/level_scripting/checkpoint.h"
#include "game/level_scripting/enable_disable.h"
#include "game/level_scripting/enable_prefeb_child.h"
#include "game/level_scripting/level_finisher.h"
#include "game/level_scripting/scene_objects_on.h"
#include "game/score_manager.h"
#include "game/sound_manager.h"
#include "game/success_banner.h"
#include "game/user_selection.h"
#include "game/win_camera.h"
#include "minigames/lets_do_make_up.h"
#include "minigames/letsdo_exercise.h"
#include "story/came_move.h"
#include "story/chat_box.h"
#include "story/chat_camera.h"
#include "story/cut_scene.h"
#include "story/my_path.h"
#include "story/skip_cutsceen.h"
#include "story/t_text.h"
#include "tasks/button_manager.h"
#include "tasks/chair_back.h"
#include "tasks/door_action.h"
#include "tasks/door_manager.h"
#include "tasks/door_swing.h"
#include "tasks/kitchen_task.h"
#include "tasks/on_destination_triggers_task.h"
#include "tasks/pick_drop.h"
#include "tasks/sit_with_chair.h"
#include "tasks/task_manager.h"
#include "ui/animation_move.h"
#include "ui/animation_play.h"
#include "ui/fade_animation.h"
#include "ui/rotate.h"
#include "ui/scale_animation.h"
#include "ui/shiftup.h"
#include "ui/ui_mask_effect.h"

namespace hs {

// The registry is taken by reference and filled in place, so a caller that passes its own gets the
// add calls below applied to that one and not to the shared default.
void registerGameTypes(TypeRegistry& types) {
  types.add<GameManager>();
  types.add<UserSelection>();
  // Some classes, such as this one, CLProgress and ModeSelection, have no header named after them
  // in the include list; they arrive through another header, so check what a header declares
  // before dropping its include.
  types.add<UserSelected>();
  types.add<SuccessBanner>();
  types.add<CheckConnectivity>();
  types.add<LevelManager>();
  types.add<ScoreManager>();
  types.add<CLProgress>();
  types.add<Fader>();
  types.add<SoundManager>();
  types.add<WinCamera>();
  types.add<AdLoad>();
  types.add<AdManagement>();
  types.add<Analytics>();
  types.add<LoadingScript>();
  types.add<RateUs>();
  types.add<GameLoad>();
  types.add<LoadingCanvas>();
  types.add<MainMenuManager>();
  types.add<CLManager>();
  types.add<ModeSelection>();
  types.add<SettingMusic>();
  // This call is not given the registry, so it runs in the same way whichever one the caller
  // passed.
  addLevelGridCheck();
  types.add<ChatBox>();
  types.add<PlayerManager>();
  types.add<PlayerMove>();
  types.add<PlayerAnimationC>();
  types.add<PlayerCameraMove>();
  types.add<NavMeshTest>();
  types.add<PlayerFollow>();
  types.add<AI_Bot_Patrol>();
  types.add<AI_Bot_Checkpoint>();
  types.add<NavMeshMove>();
  types.add<FootPrint_Instan>();
  types.add<CarEnableDisable>();
  types.add<CarFollow>();
  types.add<CarAI>();
  types.add<CarManager>();
  types.add<CarInfo>();
  types.add<CutScene>();
  types.add<skipCutsceen>();
  types.add<myPath>();
  types.add<cameMove>();
  types.add<AssignNewPositon>();
  types.add<CameSmothMove>();
  types.add<ChatCamera>();
  types.add<T_Text>();
  // Being registered does not make a zone a level goal. A component that moves the level on when
  // the player enters it, as this one and Checkpoint do, also needs a case in advancesOnEntry in
  // level_goals.cpp, or its zone will be missing from levelGoals.
  types.add<LevelFinisher>();
  types.add<Checkpoint>();
  types.add<EnableDisable>();
  types.add<SceneObjectsON>();
  // Its nested objOnoff is a record, not a component, and has no line of its own here; it is
  // reached through the 'obj' field.
  types.add<EnablePrefebChild>();
  types.add<AnimationPlay>();
  types.add<FadeAnimation>();
  types.add<ScaleAnimation>();
  types.add<AnimationMove>();
  types.add<UIMaskEffect>();
  types.add<Rotate>();
  types.add<shiftup>();
  types.add<ButtonManager>();
  types.add<LetsDoMakeUp>();
  types.add<TaskManager>();
  types.add<OnDestinationTriggersTask>();
  types.add<PickDrop>();
  types.add<KitchenTask>();
  types.add<LetsdoExercise>();
  types.add<SitWithChair>();
  types.add<ChairBack>();
  types.add<DoorManager>();
  types.add<DoorAction>();
  types.add<DoorSwing>();
  types.add<TakePosition>();
}

}  // namespace hs
