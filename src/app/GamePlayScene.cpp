// "GamePlay": the generated world, the chosen route's stops, cargo and destination markers, the
// walking character at the depot, the manager that makes the bus, the display and its controls,
// cameras and maps, traffic and the time of day. Built in stages so the loading bar moves.
#include <algorithm>
#include <memory>

#include "app/BuiltInController.h"
#include "app/DayClock.h"
#include "app/Engine.h"
#include "app/GameScenes.h"
#include "app/HeliPanel.h"
#include "app/Helipad.h"
#include "app/Hud.h"
#include "app/HudDrive.h"
#include "app/HudKeys.h"
#include "app/StartOnFoot.h"
#include "app/UiKit.h"
#include "career/CarManager.h"
#include "career/CariLampu.h"
#include "career/Cuaca.h"
#include "career/GameManager.h"
#include "career/KontrolHujan.h"
#include "career/LampuKota.h"
#include "career/OngkosManager.h"
#include "career/RouteBuilders.h"
#include "career/RouteTable.h"
#include "career/SavedGame.h"
#include "career/SensorTanda.h"
#include "career/UILoadingStreamer.h"
#include "content/BusBuilder.h"
#include "content/MapPictures.h"
#include "content/WorldBuilder.h"
#include "controls/CameraController.h"
#include "controls/ControlPanels.h"
#include "controls/Setir.h"
#include "controls/VehicleTombolInput.h"
#include "controls/VehicleViewConfig.h"
#include "maps/CamMap.h"
#include "maps/MapPanelCamera.h"
#include "maps/MiniMapCam.h"
#include "maps/MiniMapCamCompas.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/kits/CharacterMotor.h"
#include "platform/kits/CharacterUserControl.h"
#include "platform/kits/MapMarker.h"
#include "platform/kits/NavMeshObstacle.h"
#include "platform/kits/SkyTime.h"
#include "platform/kits/TrafficSpawner.h"
#include "platform/kits/WalkingCharacter.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/AssetRegistry.h"
#include "platform/scene/World.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "player/BoardingButtons.h"
#include "player/DriveVehicle.h"
#include "world/Anime.h"
#include "world/Wanderers.h"

namespace ak {

namespace {

// The route map lies under the world on its own layer, seen only by the map cameras. They fly low
// (fog is by distance, and the map must stay clear) above every hill and icon.
constexpr int kMapGroundLayer = 21;
constexpr uint32_t kMapMask = (1u << kMapGroundLayer) | MapMarker::kLayerMask;

RoadsidePlace place(const content::RoadsidePoint& p) {
    return {p.position, p.facing, p.stopPoint, p.stopHeading};
}

std::string storedRoute(World& w) {
    return SavedGame(w.service<SettingsStore>(), "GamePlay").get(SavedGame::Kota);
}

// A destination marker: a glowing ring on the road and a trigger tagged "Finish", off until the
// manager picks the route's.
SceneObject* destinationMarker(World& w, const char* name, const Vector3& at, float heading) {
    SceneObject* m = w.createObject(name);
    m->setTag("Finish");
    m->setLayer(layers::kIgnoreRaycast);  // sight rays look through it at the bus
    m->transform().setPositionAndRotation(at, Quaternion::euler(0, heading, 0));
    auto* zone = m->addComponent<BoxCollider>();
    zone->setIsTrigger(true);
    zone->setSize({8.0f, 5.0f, 10.0f});
    zone->setCenter({0, 2.5f, 0});
    SceneObject* look = w.createObject("Beacon", &m->transform());
    auto glow = Material::create("Lamp", {1.0f, 0.35f, 0.15f, 1.0f}, "finish beacon");
    glow->emissionColor = {1.0f, 0.3f, 0.1f, 1.0f};
    look->addComponent<MeshRenderer>(MeshBuilder::cylinder(3.6f, 0.15f, 24), glow);
    look->transform().setLocalPosition({0, 0.08f, 0});
    SceneObject* post = w.createObject("Post", &m->transform());
    post->addComponent<MeshRenderer>(MeshBuilder::cylinder(0.25f, 7.0f, 8), glow);
    post->transform().setLocalPosition({4.2f, 3.5f, 0});
    auto* icon = m->addComponent<MapMarker>();
    icon->color = {0.95f, 0.15f, 0.1f, 1.0f};
    icon->size = 14.0f;
    m->setActive(false);
    return m;
}

// An orthographic camera looking down that draws only the map layers into a picture.
Camera* mapCamera(World& w, const std::string& name, float height, float halfSize, int px,
                  std::shared_ptr<RenderTexture>& target) {
    SceneObject* o = w.createObject(name);
    o->transform().setPositionAndRotation({0, height, 0}, Quaternion::euler(90, 0, 0));
    auto* cam = o->addComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = halfSize;
    cam->nearClipPlane = 1.0f;
    cam->farClipPlane = height + 200.0f;
    cam->cullingMask = kMapMask;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0.1f, 0.3f, 0.5f, 1.0f};
    cam->depth = -10.0f;
    target = RenderTexture::create(px, px, 24, name);
    cam->targetTexture = target;
    return cam;
}

class GamePlaySource : public SceneSource {
public:
    // The loading screen first, then what it waits for: textures and the bus templates, the
    // world, the route, the people, the manager with the bus and the display.
    int stageCount() const override { return 6; }
    bool opensBeforeBuilt() const override { return true; }

    void build(World& w, int stage) override {
        switch (stage) {
            case 0:
                built_ = std::make_shared<int>(0);
                buildLoadingScreen(w);
                break;
            case 1:
                GameContent::of(w);
                vehicleTemplates(w);
                break;
            case 2:
                world_ = content::buildWorld(w, GameContent::of(w).layout);
                break;
            case 3:
                buildRoute(w);
                break;
            case 4:
                buildPeople(w);
                break;
            default:
                buildManager(w);
                // Built in one go, nobody saw the screen load: it must not stand over the drive.
                if (loading_ && !loading_->woke()) loading_->object().setActive(false);
                break;
        }
        ++*built_;
    }

private:
    content::BuiltWorld world_;
    std::shared_ptr<int> built_ = std::make_shared<int>(0);  // stages done in this load
    UILoadingStreamer* loading_ = nullptr;

    // The drive's own loading screen, live while the rest is built behind it. Its feeds are the
    // stages that really load: textures (1), world and route (2, 3), bodies (4, 5); a stage k is
    // done once k + 1 stages are.
    void buildLoadingScreen(World& w) {
        using namespace uikit;
        // Over the opening fade too: the drive appears from black once the bar leaves.
        SceneObject* c = canvas(w, "CanvasLoadingGamePlay", 110);
        SceneObject* load =
            &image(w, c, "LoadingGamePlay", Anchor::Stretch, {0, 0}, {0, 0}, {0.02f, 0.03f, 0.05f, 1.0f})
                 ->object();
        Image* bar = loadingBar(w, load);
        loading_ = c->addComponent<UILoadingStreamer>();
        loading_->progressImg = bar;
        loading_->waitTime = 0.5f;
        std::shared_ptr<int> done = built_;
        auto stages = [done](int first, int last) {
            return [done, first, last] {
                return std::clamp(static_cast<float>(*done - first) / static_cast<float>(last - first + 1),
                                  0.0f, 1.0f);
            };
        };
        loading_->feeds = {stages(1, 1), stages(2, 3), stages(4, 5)};
    }

    std::vector<SceneObject*> markers_;
    SceneObject* character_ = nullptr;

    void buildRoute(World& w) {
        markers_.clear();
        const std::string code = storedRoute(w);
        const auto& layout = GameContent::of(w).layout;
        // One marker for each route of the table, where the world's route of that code ends.
        for (const RouteInfo& info : RouteTable::all()) {
            const content::BuiltRoute* r = nullptr;
            for (const auto& built : world_.routes)
                if (built.code == info.code) r = &built;
            markers_.push_back(
                r ? destinationMarker(w, info.markerField, r->destination, r->destinationHeading) : nullptr);
        }
        // Only the chosen route's stops and jobs take part (an empty code drives the first).
        const RouteInfo* chosen = RouteTable::find(code);
        const content::Route* route = chosen ? layout.route(chosen->code) : nullptr;
        const content::BuiltRoute* built = nullptr;
        for (const auto& r : world_.routes)
            if (route && r.code == route->code) built = &r;
        if (!built) {
            log::warning("Route \"{}\" is not in the world; no stops or cargo are placed", code);
            return;
        }
        uint32_t seed = 11;
        for (const content::BuiltStop& s : built->stops) {
            // The route's stop brings its own shelter with the waiting walkers.
            if (s.shelter) s.shelter->setActive(false);
            PassengerStopLook look;
            look.walkers = 3 + static_cast<int>(seed % 3);
            look.seed = seed++;
            look.shelterTexture = content::WorldTextures::of(w).get("tex/shelter");
            buildPassengerStop(w, place(s.point), look);
        }
        for (const content::CargoJob& job : built->cargo) {
            CargoJobLook look;
            look.crateTexture = content::WorldTextures::of(w).get("tex/crate");
            buildCargoJob(w, place(job.pickup), place(job.delivery), look);
        }
    }

    void buildPeople(World& w) {
        walking::CharacterOptions figure;
        figure.controller =
            AssetRegistry::of(w).get<AnimatorController>("animatorController", "animation/character.json");
        if (!figure.controller) {
            // Without a controller the walker could never board: the game would be over at the depot.
            figure.controller = app::builtInWalkerController();
            log::warning(
                "Walker: animation/character.json could not be read; using the copy built into the game");
        }
        character_ = walking::createCharacter(w, "Sopir", world_.characterPosition,
                                              world_.characterRotation.eulerAngles().y, figure);
        // The bus is made by the manager; the walker takes the "Player" tag once the bus is there.
        character_->setTag("Untagged");
        auto* drive = character_->getComponent<DriveVehicle>();
        if (!drive) drive = character_->addComponent<DriveVehicle>();
        drive->Player = character_;
        drive->Sopir = character_;
        DriveVehicle::CharacterComponents& cc = drive->characterComponents;
        cc.myRigidbody = character_->getComponent<Rigidbody>();
        cc.myCollider = character_->getComponent<Collider>();
        cc.myNavMeshObstacle = character_->getComponent<NavMeshObstacle>();
        cc.myCharacterMotor = character_->getComponent<CharacterMotor>();
        cc.myCharacterUserControl = character_->getComponent<CharacterUserControl>();
        character_->addComponent<BoardingButtons>();
        character_->addComponent<Anime>();
        // A walker is framed closer than a bus.
        auto* view = character_->addComponent<VehicleViewConfig>();
        view->viewDistance = 4.5f;
        view->viewHeight = 2.0f;
        // On foot the driver's view is the walker's own eyes; without it the camera sat at his feet.
        SceneObject* eye = w.createObject("Mata", &character_->transform());
        eye->transform().setLocalPosition({0, 1.65f, 0.15f});
        view->driverView = Ref<SceneObject>(eye);

        // Street lamps follow the sky's hour.
        for (const auto& shape : world_.lampShapes) {
            if (!shape || !shape->transform().parent()) continue;
            auto* lamp = shape->transform().parent()->object().addComponent<LampuKota>();
            lamp->Shape = shape;
        }

        // Wandering figures, made before the manager: at their start the bus still has the tag.
        wanderers::populate(w, {world_.root.get()}, wanderers::drivingSceneHomes(GameContent::of(w).layout));
    }

    void buildManager(World& w) {
        const auto& layout = GameContent::of(w).layout;
        // Sky and sun; the weather holders ride on the sky, which does the weather itself.
        SceneObject* sky = w.createObject("Sky");
        auto* time = sky->addComponent<SkyTime>();
        sky->addComponent<Cuaca>()->Kucing = sky;
        sky->addComponent<CariLampu>();
        sky->addComponent<KontrolHujan>();
        time->sun = world_.sun;
        const DayStart day =
            dayclock::fromSettings(SavedGame(w.service<SettingsStore>(), "GamePlay"), dayclock::localHour());
        time->startHour = day.hour;
        time->dayLengthMinutes = day.dayLengthMinutes;

        // Map cameras and the route map under the world.
        std::shared_ptr<RenderTexture> miniTex, largeTex;
        SceneObject* miniRig = &mapCamera(w, "MiniMapCamera", 130.0f, 160.0f, 256, miniTex)->object();
        miniRig->addComponent<MiniMapCam>();
        SceneObject* largeRig = w.createObject("LargeMapRig");
        largeRig->transform().setPosition({0, 135.0f, 0});
        Camera* largeCam = mapCamera(w, "LargeMapCamera", 135.0f, 700.0f, 512, largeTex);
        largeCam->object().transform().setParent(&largeRig->transform(), false);
        largeCam->object().transform().setLocalPosition({0, 0, 0});
        // The rig itself looks down; the camera under it must not turn a second time.
        largeCam->object().transform().setLocalRotation(Quaternion::identity());
        auto* pan = largeRig->addComponent<CamMap>();
        pan->targetPanCam = &largeCam->object();
        pan->PanLimitsLeftRight = {-600, 600};
        pan->PanLimitsUpDown = {-600, 600};
        // Where the player is, north-up, on both maps; and round it on the minimap's rim the
        // points of the compass, north in red, so the heading-up minimap shows which way is north.
        auto mapPin = [&](SceneObject* parent, const char* name, Vector3 at, Color c, float size) {
            SceneObject* o = w.createObject(name, parent ? &parent->transform() : nullptr);
            o->transform().setLocalPosition(at);
            auto* icon = o->addComponent<MapMarker>();
            icon->color = c;
            icon->size = size;
            icon->height = 0.0f;
            return o;
        };
        mapPin(nullptr, "PenandaPemain", {0, 70.0f, 0}, {0.2f, 0.75f, 1.0f, 1.0f}, 18.0f)
            ->addComponent<MiniMapCamCompas>();
        SceneObject* compass = w.createObject("Kompas");
        compass->transform().setPosition({0, 70.0f, 0});
        compass->addComponent<MiniMapCamCompas>();
        mapPin(compass, "KompasU", {0, 0, 140.0f}, {0.95f, 0.15f, 0.1f, 1.0f}, 26.0f);
        for (Vector3 at : {Vector3{140.0f, 0, 0}, Vector3{0, 0, -140.0f}, Vector3{-140.0f, 0, 0}})
            mapPin(compass, "KompasArah", at, {0.95f, 0.95f, 0.95f, 1.0f}, 12.0f);
        SceneObject* gps = w.createObject("gps");
        gps->setLayer(kMapGroundLayer);
        gps->transform().setPositionAndRotation({0, -10.0f, 0}, Quaternion::identity());
        auto gpsMat = Material::create("Unlit", Color::white(), "gps");
        if (auto* table = w.service<TextureTable>()) gpsMat->mainTexture = table->byName["map/world"];
        gps->addComponent<MeshRenderer>(
            MeshBuilder::plane(2.0f * content::kWorldHalfSize, 2.0f * content::kWorldHalfSize, 1), gpsMat);

        // The manager, standing where the bus will be made.
        SceneObject* mgrObj = w.createObject("GameManager");
        mgrObj->setTag("Manager");
        mgrObj->transform().setPositionAndRotation(world_.spawnPosition, world_.spawnRotation);
        auto* gm = mgrObj->addComponent<GameManager>();
        for (const VehicleEntry& v : vehicleTemplates(w)) gm->Vehicle.push_back(v.root);
        gm->gps = gps;
        const std::vector<RouteInfo>& routes = RouteTable::all();
        for (size_t i = 0; i < markers_.size() && i < routes.size(); ++i) gm->*routes[i].marker = markers_[i];

        // Main camera with the vehicle camera and the listener. Made after the manager, so the bus
        // (and its mirrors, which the camera hides outside the driver's view) exists when it wakes.
        SceneObject* camObj = w.createObject("Main Camera");
        camObj->setTag("MainCamera");
        camObj->transform().setPositionAndRotation(world_.spawnPosition + Vector3{0, 4, -10},
                                                   world_.spawnRotation);
        auto* cam = camObj->addComponent<Camera>();
        cam->farClipPlane = 1400.0f;
        cam->cullingMask &= ~kMapMask;
        camObj->addComponent<AudioListener>();
        auto* camera = camObj->addComponent<CameraController>();

        Hud hud = buildHud(w, *gm);
        gm->PanelTopMenu = hud.PanelTopMenu;
        gm->PanelKontrol = hud.PanelKontrol;
        gm->PanelFinish = hud.PanelFinish;
        gm->PanelMap = hud.PanelMap;
        gm->Minimap = hud.Minimap;
        gm->ButtonPenumpang = hud.ButtonPenumpang;
        gm->ButtonPickup = hud.ButtonPickup;
        gm->ButtonPut = hud.ButtonPut;
        gm->kecepatan = hud.kecepatan;
        gm->Tiket = hud.Tiket;
        gm->TiketFinish = hud.TiketFinish;
        gm->PenumpangFinish = hud.PenumpangFinish;
        gm->TotalFinish = hud.TotalFinish;
        gm->PanelSembunyi = hud.PanelSembunyi;
        gm->playerCurrency = hud.playerCurrency;
        gm->PanelTutorial = hud.PanelTutorial;
        gm->screenFade = hud.screenFade;
        hud.miniMap->texture = miniTex;
        hud.largeMap->texture = largeTex;
        // The large map draws while its panel shows; dragging the picture pans it, the close
        // button does not.
        hud.PanelMap->addComponent<MapPanelCamera>()->mapCamera = &largeCam->object();
        pan->eventSystem = hud.PanelMap;
        pan->dragSurface = &hud.largeMap->object();
        // The arrival panel covers the driving controls; the route bonus is paid once, when it
        // first shows, and its button pays the fare.
        auto* finish = hud.PanelFinish->addComponent<OngkosManager>();
        finish->hiddenAtFinish = {hud.PanelKontrol, hud.PanelTopMenu, hud.lightsBar, hud.cameraBar,
                                  hud.boardButton,  hud.leaveButton,  hud.Minimap};
        // Camera buttons.
        uikit::button(w, hud.cameraBar, "ButtonKamera", uikit::Anchor::TopRight, {0, 0}, {140, 48},
                      "Kamera (C)", camera, "NextCameraMode");
        uikit::button(w, hud.cameraBar, "ButtonSopir", uikit::Anchor::TopRight, {-150, 0}, {140, 48}, "Sopir",
                      camera, "CameraSopir");

        ControlPanels panels = buildControlPanels(*hud.controlsRoot);
        gm->KontrolSetirKiri = panels.wheel.root;
        gm->KontrolTombol = panels.buttons.root;
        gm->KontrolTilt = panels.tilt.root;
        // The buses are told their wheel here: looked up by tag it cannot be found while its
        // panel is hidden (map open, passengers boarding) at the moment a bus is first driven.
        for (const VehicleEntry& v : vehicleTemplates(w))
            if (SceneObject* root = v.root.get())
                for (auto* input : root->getComponentsInChildren<VehicleTombolInput>(true))
                    input->steeringWheelController = panels.setir;

        // The helipad by the depot; a flown helicopter swaps the bus's controls for its own.
        HeliControls heliControls = buildHeliControls(w, hud.PanelKontrol, hud.canvas);
        buildHelipad(w, layout, heliControls.crashPanel);
        auto* panelSwitch = hud.canvas->addComponent<VehiclePanelSwitch>();
        panelSwitch->entries.push_back({"HeliController", heliControls.panel});
        for (SceneObject* o :
             {hud.controlsRoot, hud.lightsBar, hud.ButtonPenumpang, hud.ButtonPickup, hud.ButtonPut})
            panelSwitch->busOnly.emplace_back(o);

        if (character_) {
            // On foot the walker can jump (J); the pedals' corner is free while he walks.
            Button* jump =
                uikit::button(w, hud.canvas, "ButtonLompat", uikit::Anchor::BottomRight, {-24, 24}, {150, 64},
                              "Lompat (J)", character_->getComponent<Anime>(), "Melompat");
            hud.drive->onFootOnly.emplace_back(&jump->object());
            if (auto* keys = hud.canvas->getComponent<HudKeys>()) keys->bind("j", {jump});
            auto* buttons = character_->getComponent<BoardingButtons>();
            if (buttons) {
                buttons->getOnButton = hud.boardButton->getComponent<Button>();
                buttons->getOffButton = hud.leaveButton->getComponent<Button>();
            }
        }

        // Traffic on the network's lanes.
        SceneObject* trafficObj = w.createObject("Traffic");
        auto* traffic = trafficObj->addComponent<TrafficSpawner>();
        std::vector<TrafficLanePath> lanes;
        for (const auto& lane : layout.roads.lanes) lanes.push_back({lane.points, lane.next});
        traffic->setLanes(std::move(lanes));
        gm->spawner = traffic;

        // A ring on the road out of the depot that vanishes once the bus drives through it.
        SceneObject* start = w.createObject("TandaBerangkat");
        start->transform().setPositionAndRotation(
            world_.spawnPosition + world_.spawnRotation * Vector3{0, 0, 30}, world_.spawnRotation);
        auto* gate = start->addComponent<BoxCollider>();
        gate->setIsTrigger(true);
        gate->setSize({8.0f, 4.0f, 2.0f});
        gate->setCenter({0, 2.0f, 0});
        start->addComponent<SensorTanda>();
        auto ringLook = Material::create("Lamp", {0.2f, 0.8f, 1.0f, 1.0f}, "start ring");
        ringLook->emissionColor = {0.1f, 0.5f, 0.8f, 1.0f};
        SceneObject* ring = w.createObject("Ring", &start->transform());
        ring->addComponent<MeshRenderer>(MeshBuilder::cylinder(2.5f, 0.1f, 24), ringLook);
        ring->transform().setLocalPosition({0, 0.06f, 0});

        // After the manager's start: the walker takes the tag, the bus waits, frozen.
        SceneObject* startObj = w.createObject("DriveStart");
        auto* startOnFoot = startObj->addComponent<StartOnFoot>();
        startOnFoot->character = character_;
        startOnFoot->manager = gm;
    }
};

}  // namespace

GameContent& GameContent::of(World& world) {
    if (auto* c = world.service<GameContent>()) return *c;
    auto content = std::make_shared<GameContent>();
    content->layout = content::WorldLayout::generate();
    auto table = world.service<TextureTable>();
    if (!table) table = &world.provide(std::make_shared<TextureTable>());
    for (const auto& t : content::WorldTextures::of(world).all()) table->byName[t.name] = t.texture;
    for (auto& [name, tex] : content::routeMapPictures(content->layout)) table->byName[name] = tex;
    table->byName["map/world"] = content::minimapPicture(content->layout);
    return world.provide(content);
}

void registerGamePlayScene(World& world) {
    world.registerScene("GamePlay", std::make_shared<GamePlaySource>());
}

}  // namespace ak
