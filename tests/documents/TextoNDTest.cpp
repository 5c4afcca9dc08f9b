// The printer text of a seeded dispatch note in its three layouts, byte for byte, and the print
// record read in one call.
#include <gtest/gtest.h>

#include "documents/UTextoND.h"
#include "documents/UTextosND.h"
#include "tests/documents/ImpressaoNDTeste.h"

namespace {

// Prints a seeded ND with everything fixed except the ND, the layout and the values switch, so a
// difference in the bytes comes from the writer or from the seeded data.
class TextoNDTest : public doctest::ImpressaoNDTest {
protected:
    QByteArray texto(int nd, int modelo, bool comValores, const QString& tipo = QStringLiteral("ACM"))
    {
        const RegistroImpressaoND registro = LeRegistroImpressaoND(main(), 1, nd);
        // Two NFs fit in the NF field, so `linhaNFs` stays empty and there is nothing to ask; that
        // is why no question callback is needed.
        const TextosNFsND nfs = MontaTextoNFs({QStringLiteral("4501"), QStringLiteral("4502")}, false, nullptr);
        OpcoesTextoND opcoes;
        opcoes.modelo = modelo;
        opcoes.comValores = comValores;
        opcoes.tipoDocumento = tipo;
        opcoes.textoNFs = nfs.textoNFs;
        opcoes.textoObservacao = nfs.linhaNFs;
        opcoes.textoCubagem = QStringLiteral("50x40x30x3-");
        // A fixed print time; the current one would change the bytes on each run.
        opcoes.agora = QDateTime(QDate(2026, 12, 2), QTime(8, 15));
        return ImprimeTextoND(registro, opcoes).bytes;
    }
};

TEST_F(TextoNDTest, TresModelosByteAByte)
{
    struct Caso {
        const char* fixture;
        int nd, modelo;
        bool comValores;
    };
    // `modelo` counts from 0 while the file names count from 1: nd_modelo3 is printed with 2.
    const Caso casos[] = {
        {"nd_modelo1.txt", 4567, 0, true},
        {"nd_modelo2_sem_valores.txt", 4567, 1, false},
        {"nd_modelo3.txt", 4567, 2, true},
        {"nd_modelo2_prefixo_expressa.txt", 71234, 1, true},
        {"nd_modelo3_prefixo_a_vista.txt", 71234, 2, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.fixture);
        const QByteArray bytes = texto(caso.nd, caso.modelo, caso.comValores);
        // On a difference the bytes just printed are saved, so that they can be compared with the
        // expected file.
        if (bytes != fixture(QLatin1String(caso.fixture)))
            guardaAtual(QLatin1String(caso.fixture), bytes);
        EXPECT_EQ(bytes, fixture(QLatin1String(caso.fixture)));
        // The text has no form feed; it ends with an empty line.
        EXPECT_FALSE(bytes.contains('\f'));
        EXPECT_TRUE(bytes.endsWith("\r\n\r\n"));
    }
}

// 1234567,89 needs 10 characters and the field has 9. The whole field becomes asterisks, because a
// cut to 1234567,8 would read as a different amount. 0,00 is right-aligned in the same field: 3
// blanks before it, then 5 more and the 4 characters.
TEST_F(TextoNDTest, QuantiaMaiorQueOCampoSaiEmAsteriscos)
{
    runScript("update dbo.nota_despacho set tarifa_valor = 1234567.89 where numero_nd = 4567;");
    const QByteArray modelo2 = texto(4567, 1, true);
    // Line 21 of layout 2: 3 blanks and the tariff amount in 9 characters.
    EXPECT_TRUE(modelo2.contains("\r\n   *********      "));
    EXPECT_FALSE(modelo2.contains("1234567,8"));
    // Without values it prints 0,00 and fits.
    EXPECT_TRUE(texto(4567, 1, false).contains("\r\n        0,00      "));
}

TEST_F(TextoNDTest, RegistroComOsTextosDerivados)
{
    // The item needs the id the database gave to PED, so it is inserted with a select on the
    // abbreviation.
    runScript("insert into dbo.docto_diversos (sigla_docto, desc_docto) values ('PED', 'PEDIDO');"
              "insert into dbo.docto_diversos_item (tp_doc, sig_grupo_emp, num_doc, id_docto, num_docto_div) "
              "select 'E', 'SAO', '4567', id_docto, 'P-77' from dbo.docto_diversos where sigla_docto = 'PED';");
    const RegistroImpressaoND r = LeRegistroImpressaoND(main(), 1, 4567);
    EXPECT_EQ(r.texto(QStringLiteral("ultimo_alterador")), QStringLiteral("CARLOS"));
    EXPECT_EQ(r.texto(QStringLiteral("rota")), QStringLiteral("R20"));  // the narrowest range
    EXPECT_EQ(r.texto(QStringLiteral("trecho")), QStringLiteral("CGH/GIG"));
    EXPECT_EQ(r.texto(QStringLiteral("docto_diversos")), QStringLiteral("PED: P-77"));
    EXPECT_EQ(r.texto(QStringLiteral("cnpj_pagador")), QStringLiteral("11222333000181"));
    // A half goes up: rounding to the even neighbour would give 10.
    EXPECT_EQ(r.inteiro(QStringLiteral("perc_tarifa")), 11);        // 10,5 rounded
    EXPECT_EQ(r.inteiro(QStringLiteral("perc_generalidade")), 3);   // 3,4
    EXPECT_EQ(r.inteiro(QStringLiteral("qt_notas")), 2);
    EXPECT_EQ(TrechoND(main(), 1, 4567), QStringLiteral("CGH/GIG"));
    // An unknown ND gives an empty record, which callers can test with vazio().
    EXPECT_TRUE(LeRegistroImpressaoND(main(), 1, 999999).vazio());
}

}  // namespace
