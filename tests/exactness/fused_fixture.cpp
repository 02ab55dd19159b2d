// Deliberately contracted arithmetic: the disassembly check must find it.
double fusedFixture(double a, double b, double c) {
    return a * b + c;
}
