// What the program keeps from start-up to its end: the one object that holds
// the state of the shell, owned by runProgram and handed to what needs it.
// Nothing above the platform layer keeps state anywhere else; the tests look
// at a session after a run.
#pragma once

#include <cstdint>
#include <string>

#include "motor/motor_record.h"
#include "screens/plot_frame.h"

namespace shell {

struct Session {
    // The program's record: the form changes it, a load replaces its twenty
    // input fields, a save writes them.
    motor::MotorRecord record;
    // The record as the data-entry form last handed it to checks and a model
    // that passed: the results and the input fields they were computed from.
    // An archive loaded since then replaces the input fields of `record` but
    // not the results, which keep showing that earlier data set until the
    // form is left again; the result screens read some input fields too (the
    // title temperature, percentage bases, voltage and frequency of the
    // operating points), so they are shown this record, not a mix of two motors.
    motor::MotorRecord modelled;
    // The kind of mouse the reset at start-up found: 0 none, 1 two buttons,
    // 2 three buttons.
    std::uint8_t mouseKind = 0;
    // The block of the picture under the reading cursor of the circle
    // diagram and the mechanical characteristic.
    screens::ReadingCursor cursor;
    // An archive of the working folder to load at start-up, before the menu
    // first shows (a web page's link to a motor); empty for none. It is
    // loaded and checked as the load dialog loads and checks an archive.
    std::string startArchive;
    // The archive last loaded or saved (the start-up archive too), as its
    // file is named; empty while the data come from no archive. The lab
    // report is named after it.
    std::string archiveName;
    // The form's texts of the twenty input fields as they were when the data
    // were last saved or loaded (the sample motor's at start-up): the program
    // holds unsaved data while the form's texts differ from these.
    motor::FieldTexts storedTexts;
    // The number of the last picture of the screen written (1 for SCHERMO01.png).
    int pictureNumber = 0;
};

}  // namespace shell
