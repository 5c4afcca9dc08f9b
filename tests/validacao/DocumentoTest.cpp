// The check digits of CPF, CNPJ and the state registrations of every state.
#include <gtest/gtest.h>

#include <QSet>

#include "FuncaoGlobal/UValidaDocumento.h"

namespace {

struct Caso {
    const char* texto;
    bool valido;
};

TEST(DocumentoTest, Cpf)
{
    const Caso casos[] = {
        {"52998224725", true},
        {"529.982.247-25", true},     // the mask
        {" 52998224725 ", true},      // blanks around it
        {"52998224724", false},       // second check digit
        {"52998224735", false},       // first check digit
        {"11111111111", false},       // all digits equal pass the sums
        {"000.000.000-00", false},
        {"529.982.24725", false},     // a separator missing
        {"529-982-247.25", false},    // separators in the wrong places
        {"5299822472A", false},
        {"5299822472", false},
        {"５２９９８２２４７２５", false},  // full-width digits
        {"٥٢٩٩٨٢٢٤٧٢٥", false},          // Arabic-Indic digits
        {"", false},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(ValidaCPF(QString::fromUtf8(caso.texto)), caso.valido) << caso.texto;
}

TEST(DocumentoTest, Cnpj)
{
    const Caso casos[] = {
        {"11222333000181", true},
        {"11.222.333/0001-81", true},
        {"09296295000160", true},
        {"11222333000182", false},
        {"11222333000191", false},
        {"12.ABC.345/01DE-35", true},    // letters in the first twelve places count code minus 48
        {"12ABC34501DE35", true},
        {"12.abc.345/01de-35", true},    // typed in lower case
        {"AB1CD2EF000170", true},
        {"12ABC34501DE36", false},
        {"12ABC34501DF35", false},
        {"11.222.333/0001-8A", false},   // a letter in a check digit is invalid, not an error
        {"1122233300018A", false},
        {"12ABC34501DE3Z", false},
        {"12ABC-34501DE35", false},
        {"１１２２２３３３０００１８１", false},  // full-width digits
        {"١١٢٢٢٣٣٣٠٠٠١٨١", false},          // Arabic-Indic digits
        {"11222333/000181", false},
        {"11-222-333.0001/81", false},
        {"22222222222222", false},
        {"00.000.000/0000-00", false},
        {"529.982.247-25", false},       // a formatted CPF is no CNPJ
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(ValidaCNPJ(QString::fromUtf8(caso.texto)), caso.valido) << caso.texto;
}

struct Inscricao {
    const char* uf;
    const char* numero;
};

// Valid registrations, as published with their punctuation where they have any. Numbers without
// a published example were completed by the state's rule. Each one with its last digit changed
// must fail. São Paulo's rural producers are among the shapes below.
const Inscricao kValidas[] = {
    {"AC", "01.004.823/001-12"},
    {"AL", "24000004-8"},
    {"AL", "243000014"},
    {"AM", "04.155.843-0"},
    {"AP", "030123459"},           // first range: 5 added, 11 gives 0
    {"AP", "030170071"},           // second range: 9 added, 11 gives 1
    {"AP", "030190290"},           // from 03019023 on
    {"BA", "123456-63"},           // modulo 10
    {"BA", "612345-57"},           // first digit 6: modulo 11
    {"BA", "1000003-06"},          // nine digits, the second decides: modulo 10
    {"BA", "1620000-94"},          // nine digits, second digit 6: modulo 11
    {"CE", "06000001-5"},
    {"CE", "061234567"},
    {"DF", "07300001001-09"},
    {"DF", "08123456001-71"},      // issued since the "08" series
    {"ES", "082.560.67-6"},
    {"GO", "10.987.654-7"},
    {"GO", "101031051"},           // remainder 1 inside the range gives 1
    {"GO", "101200030"},           // remainder 1 outside it gives 0
    {"GO", "151000107"},
    {"MA", "12000038-5"},
    {"MG", "062.307.904/0081"},
    {"MS", "283000007"},
    {"MS", "500123454"},
    {"MT", "0013000001-9"},
    {"MT", "130302708"},           // short numbers take zeros in front
    {"PA", "15-999999-5"},
    {"PB", "06000001-5"},
    {"PE", "0321418-40"},          // nine digits
    {"PE", "18.1.001.0000004-9"},  // the old fourteen digits
    {"PI", "012345679"},
    {"PR", "123.45678-50"},
    {"RJ", "99.999.99-3"},
    {"RN", "20.040.040-1"},
    {"RN", "20.0.040.040-0"},      // ten digits
    {"RO", "101.62521-3"},         // the old format
    {"RO", "0000000062521-3"},     // the new one
    {"RR", "24006628-1"},
    {"RR", "24001755-6"},
    {"RS", "224/3658792"},
    {"SC", "251.040.852"},
    {"SE", "27123456-3"},
    {"SP", "110.042.490.114"},
    {"TO", "29.01.022783-6"},      // old eleven digits, kind 01
    {"TO", "29.022.783-6"},        // nine digits
};

TEST(DocumentoTest, StateRegistrationOfEveryState)
{
    QSet<QString> estados;
    for (const Inscricao& caso : kValidas) {
        const QString numero = QString::fromUtf8(caso.numero);
        estados << caso.uf;
        EXPECT_TRUE(ValidaInscricaoEstadual(numero, caso.uf)) << caso.uf << " " << caso.numero;
        QString trocado = numero;
        const QChar ultimo = trocado.back();
        trocado.back() = QChar(u'0' + (ultimo.digitValue() + 1) % 10);
        EXPECT_FALSE(ValidaInscricaoEstadual(trocado, caso.uf)) << caso.uf << " " << qPrintable(trocado);
    }
    EXPECT_EQ(estados.size(), 27);
}

TEST(DocumentoTest, StateRegistrationShapes)
{
    const struct {
        const char* uf;
        const char* numero;
        bool valido;
    } casos[] = {
        {"SP", "isento", true},
        {"RJ", "ISENTO", true},
        {"sp", "110042490114", true},       // state in lower case
        {"SP", "P-01100424.3/002", true},   // rural producer: the ninth digit checks the eight before it
        {"SP", "p011004243002", true},
        {"SP", "P011004243003", true},      // the last three digits are not checked
        {"SP", "P011004244002", false},     // its check digit
        {"SP", "P11004243002", false},      // a digit short
        {"RJ", "P9999999", false},          // "P" is São Paulo's only
        {"MG", "0623079040081", true},
        {"MG", "0623079040091", false},     // first check digit (weights 1 and 2)
        {"GO", "110944020", true},          // the old number valid with either digit
        {"GO", "110944021", true},
        {"GO", "120000008", false},         // right check digit, prefix 12
        {"AC", "0200482300194", false},     // prefix 02
        {"DF", "0130000100160", false},     // prefix 01
        {"SP", "１１００４２４９０１１４", false},  // full-width digits
        {"RJ", "٩٩٩٩٩٩٩٣", false},              // Arabic-Indic digits
        {"AL", "241000009", false},         // kind of company 1
        {"MA", "130000302", false},
        {"RR", "250066202", false},
        {"TO", "29040227801", false},       // kind 04
        {"BA", "61234563", false},          // modulo 10 digits on a modulo 11 number
        {"SP", "110.042.490.11A", false},
        {"SP", "", false},
        {"XX", "110042490114", false},      // no such state
        {"RJ", "999999993", false},         // a digit too many
    };
    for (const auto& caso : casos)
        EXPECT_EQ(ValidaInscricaoEstadual(QString::fromUtf8(caso.numero), caso.uf), caso.valido)
            << caso.uf << " " << caso.numero;
}

}  // namespace
