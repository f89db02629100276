#pragma once

class Simulator;

// An answer module teaches the simulator one part of the devices' behaviour. Each lives in
// its own file and defines one static SimModule whose install function registers the module's
// frame handlers and commands with the simulator:
//
//     static const SimModule search([](Simulator &sim) {
//         sim.addFrameHandler([&sim](const SimFrame &frame) { ... sim.send(answer); });
//         sim.addCommand("search", [&sim](const QStringList &args) { ...; return QString(); });
//     });
class SimModule {
public:
    using Install = void (*)(Simulator &);

    explicit SimModule(Install install);

    static void installAll(Simulator &simulator);

private:
    Install install_;
    const SimModule *next_;
};
