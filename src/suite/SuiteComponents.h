#pragma once

// Registers the stand-ins of the suite's components under their ProgIDs.
void registerSuiteComponents();
