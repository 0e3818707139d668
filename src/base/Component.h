#pragma once

// A component of the suite, created by its ProgID through the ComponentRegistry.
class Component
{
public:
    virtual ~Component() = default;
};
