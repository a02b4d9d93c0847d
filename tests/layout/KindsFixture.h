// Tests of the layout kinds: screens loaded from layout text written into
// the test's data folder, pictures made on the fly, pointer events driven
// through the screen and its queued events read back as text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "eng/engInput.h"
#include "eng/layout/engLayout.h"
#include "tests/layout/LayoutFixture.h"

class KindsTest : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        engInput::Instance()->buttons[0] = 0;
    }

    // A plain picture of one colour in the data folder.
    void Picture(const std::string& rel, int w, int h, uint32_t argb = testsupport::Argb(255, 200, 200, 200))
    {
        WriteDataPng(rel, w, h, std::vector<uint32_t>(size_t(w) * size_t(h), argb));
    }
    // Writes "Layouts/<name>.xml" and loads it, precached; the root holds
    // the given objects.
    std::unique_ptr<engLayout> Load(const std::string& name, const std::string& objects)
    {
        WriteDataFile("Layouts/" + name + ".xml", "<root>" + objects + "</root>");
        auto layout = std::make_unique<engLayout>();
        layout->Init(String(name.c_str()));
        layout->PrecacheAll();
        return layout;
    }
    // Moves the pointer of the input state and hands the event to the screen.
    bool Pointer(engLayout& layout, int kind, int x, int y)
    {
        SetPointer(x, y);
        engInput* input = engInput::Instance();
        if (kind >= engInput::kPress1 && kind <= engInput::kPress3)
            input->buttons[kind - engInput::kPress1] = 1;
        if (kind >= engInput::kRelease1 && kind <= engInput::kRelease3)
            input->buttons[kind - engInput::kRelease1] = 0;
        return layout.OnPointer(kind, vec2<int>(x, y));
    }
    // Takes the queued events as "kind name value", oldest first.
    static std::vector<std::string> Take(engLayout& layout)
    {
        std::vector<std::string> out;
        while (layout.GetEventCount() > 0) {
            const engLayoutRequest r = layout.PopEvent();
            String value;
            if (!r.value.ToString(value))
                value = "?";
            out.push_back(std::to_string(r.kind) + " " + r.name.GetString() + " " + value);
        }
        return out;
    }
    // Only the events of one name.
    static std::vector<std::string> TakeOf(engLayout& layout, const std::string& name)
    {
        std::vector<std::string> out;
        for (const std::string& e : Take(layout)) {
            const size_t a = e.find(' ');
            const size_t b = e.find(' ', a + 1);
            if (e.substr(a + 1, b - a - 1) == name)
                out.push_back(e);
        }
        return out;
    }
    template <class T>
    static T* Find(engLayout& layout, const char* var)
    {
        return dynamic_cast<T*>(layout.FindObject(var));
    }
};
