// Motors of different make for tests that run the model and what is built on
// it over more than the sample: each fills the input fields of a record.
#pragma once

#include <ostream>

#include "motor/motor_record.h"

namespace testing_support {

struct Motor {
    const char* name;
    void (*fill)(motor::MotorRecord&);
};

inline void sampleMotor(motor::MotorRecord& r) { motor::initSampleMotor(r); }

// A four-pole 30 kW motor at 400 V (as in the golden pictures).
inline void fourPoleMotor(motor::MotorRecord& r) {
    motor::initSampleMotor(r);
    r.ratedPower = 30000, r.ratedVoltage = 400, r.ratedCurrent = 55, r.polePairs = 2, r.ratedSpeed = 1470;
    r.noLoadCurrent = 18, r.noLoadPower = 1100, r.reducedVoltage = 250, r.reducedCurrent = 10.5;
    r.reducedPower = 600, r.scVoltage = 85, r.scCurrent = 55, r.scPower = 2600, r.statorResistance = 0.1;
    r.measureTemp = 20;
}

// A six-pole 2.2 kW motor at 460 V, 60 Hz, referred to 115 degrees (as in the
// golden pictures): its centre is raised high above the no-load point.
inline void sixPoleMotor(motor::MotorRecord& r) {
    motor::initSampleMotor(r);
    r.ratedPower = 2200, r.ratedVoltage = 460, r.ratedCurrent = 4.2, r.frequency = 60, r.polePairs = 3;
    r.ratedSpeed = 1150, r.noLoadCurrent = 2.6, r.noLoadPower = 180, r.reducedVoltage = 300;
    r.reducedCurrent = 1.5, r.reducedPower = 110, r.scVoltage = 110, r.scCurrent = 4.2, r.scPower = 420;
    r.statorResistance = 3.1, r.measureTemp = 22, r.referenceTemp = 115;
}

// A 250 kW two-pole motor at 690 V: large numbers everywhere.
inline void largeMotor(motor::MotorRecord& r) {
    motor::initSampleMotor(r);
    r.ratedPower = 250000, r.ratedVoltage = 690, r.ratedCurrent = 250, r.polePairs = 1, r.ratedSpeed = 2975;
    r.noLoadCurrent = 60, r.noLoadPower = 5200, r.reducedVoltage = 400, r.reducedCurrent = 31;
    r.reducedPower = 3000, r.scVoltage = 130, r.scCurrent = 250, r.scPower = 9500, r.statorResistance = 0.006;
    r.measureTemp = 25;
}

inline const Motor motors[] = {
    {"sample", sampleMotor}, {"fourPole", fourPoleMotor}, {"sixPole", sixPoleMotor}, {"large", largeMotor}};

inline void PrintTo(const Motor& m, std::ostream* os) { *os << m.name; }

}  // namespace testing_support
