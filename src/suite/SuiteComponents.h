#pragma once

// Registers the stand-ins of the suite's components under their ProgIDs.
class Session;

void registerSuiteComponents(const Session &session);
