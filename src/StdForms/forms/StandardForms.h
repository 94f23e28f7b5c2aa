#pragma once

class FormRegistry;

// Registers the window classes of the back office that the openers create by name.
namespace StandardForms {
void RegisterAll(FormRegistry &registry);
}
