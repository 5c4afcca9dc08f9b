#include "app/UInicio.h"

int main(int argc, char** argv)
{
    return IniciaAplicativo(argc, argv);
}
