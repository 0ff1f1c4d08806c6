#pragma once

// Objects, components, routines, events and the device that runs them.
#include "platform/scene/component.h"
#include "platform/scene/device.h"
#include "platform/scene/device_local.h"
#include "platform/scene/handle.h"
#include "platform/scene/node.h"
#include "platform/scene/routine.h"
