/*
 * Instantiates a template into the scene on creation; if it does not load, go is left unassigned.
 */
#include "gameplay/checkenv.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"

namespace gameplay {

void checkenv::OnCreated() {
    const engine::Template env = scene().engine().resources().LoadTemplate(kTemplate);
    if (env) go = env.Instantiate(scene());
}

}  // namespace gameplay
