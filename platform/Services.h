#pragma once

// Replaces the process-wide instance of a service for as long as the guard
// lives; tests put their doubles in place this way. Guards nest.
template <typename Service>
class TScopedService {
public:
    explicit TScopedService(Service& Replacement) : FPrevious(Slot()) { Slot() = &Replacement; }
    ~TScopedService() { Slot() = FPrevious; }
    TScopedService(const TScopedService&) = delete;
    TScopedService& operator=(const TScopedService&) = delete;

    // The replacement in force, or null for the real service.
    static Service*& Slot()
    {
        static Service* current = nullptr;
        return current;
    }

private:
    Service* FPrevious;
};
