#pragma once
// Each test class of this executable runs through one of these; main runs them all.
int RunColourWidgetTests(int argc, char** argv);
int RunFormDescriptionTests(int argc, char** argv);
