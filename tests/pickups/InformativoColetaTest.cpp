// The notice of a pick-up order: its body in both layouts, the conditional items, the markup
// removed from the values too, the subject, and the workstation's layout setting.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FuncaoGlobal/UIniFiles.h"
#include "pickups/tela/UInformativoColeta.h"
#include "tests/support/ImprimeQString.h"

namespace {

// A complete notice, with every optional part filled. Each call returns a separate value, so a
// test can change its copy freely; the expected bodies below depend on each text given here.
InformativoColeta exemplo()
{
    InformativoColeta d;
    d.numero = QStringLiteral("4521");
    d.emergencia = QStringLiteral("C");
    d.nomeRemetente = QStringLiteral("ACME");
    d.enderecoRemetente = QStringLiteral("RUA A 10");
    d.cidadeRemetente = QStringLiteral("GUARULHOS");
    d.foneRemetente = QStringLiteral("1130001000");
    d.siglaRemetente = QStringLiteral("GRU");
    d.nomeDestinatario = QStringLiteral("LOJA RECIFE");
    d.enderecoDestinatario = QStringLiteral("AV B 20");
    d.siglaDestino = QStringLiteral("REC");
    d.observacao = QStringLiteral("FRAGIL");
    // This flag and temLocalColeta switch whole blocks of the body. With the flag off the block is
    // left out, even if its fields are filled.
    d.temOperacao = true;
    d.tipoOperacao = QStringLiteral("AÉREO");
    d.limiteEntrega = QStringLiteral("05/03/2026 18:00");
    d.voo = QStringLiteral("1234");
    d.previsaoVoo = QStringLiteral("04/03/2026 10:00");
    d.chegadaVoo = QStringLiteral("04/03/2026 13:00");
    d.cia = QStringLiteral("KVA");
    d.viaOrigem = QStringLiteral("GRU");
    d.viaDestino = QStringLiteral("REC");
    d.temLocalColeta = true;
    // The parts are joined with a space, empty ones included: the empty fifth item is why the
    // expected line has two spaces between "5" and "CENTRO".
    d.localColeta = {QStringLiteral("DEPOSITO"), QStringLiteral("RUA"), QStringLiteral("C"), QStringLiteral("5"), QString(),
                     QStringLiteral("CENTRO"), QStringLiteral("SAO PAULO SP"), QStringLiteral("01000000"),
                     QStringLiteral("1133334444")};
    d.conteudo = QStringLiteral("PECAS");
    d.embalagem = QStringLiteral("CAIXA");
    d.volumes = QStringLiteral("2");
    // Weight and value arrive as finished text with a decimal comma; the body adds only "Kg" and
    // "R$".
    d.peso = QStringLiteral("12,50");
    d.valor = QStringLiteral("1500,00");
    d.cubagem = QStringLiteral("30x20x10x2 | 40x30x20x1");
    d.documentos = {QStringLiteral("NF-123"), QStringLiteral("CTE-9")};
    d.solicitante = QStringLiteral("MARIA");
    return d;
}

// Compares both whole bodies character by character, blank lines included, so any change of
// spacing in a layout shows up here.
TEST(InformativoColetaTest, CorpoNosDoisLayouts)
{
    // In this layout the flight items follow each other with nothing between them, as in "1234DT.
    // PREV. VÔO", and so do the documents: "NF-123CTE-9".
    const QString padrao = QStringLiteral(
        "\n\n\n"
        "INFORMATIVO - COLETA CONVENCIONAL\nOrdem de coleta nº 4521\nRemetente:\nACME\nEndereço:\n"
        "RUA A 10 / GUARULHOS-1130001000\nDestinatário:\nLOJA RECIFE\nEndereço:\nAV B 20\nTRECHO: GRU / REC\nFRAGIL\n"
        "TIPO DA OPERAÇÃO: AÉREO\nPROGRAMAÇÃO DE ENTREGA: 05/03/2026 18:00\n"
        "VÔO: 1234DT. PREV. VÔO: 04/03/2026 10:00DT. PREV. CHEGADA: 04/03/2026 13:00CIA: KVAVIA ORIG.: GRUVIA DEST.: REC\n"
        "Coletar em: DEPOSITO RUA C 5  CENTRO SAO PAULO SP 01000000 1133334444\n"
        "\nConteúdo da Carga:PECAS\nEmbalagem:\nCAIXA\nVolume: 2\nPeso: 12,50 Kg\n"
        "Cubagem : 30x20x10x2 | 40x30x20x1\nValor: R$ 1500,00\nDoctos Diversos : NF-123CTE-9\nSolicitante : MARIA\n");
    EXPECT_EQ(CorpoInformativoColeta(exemplo(), false), padrao);

    // The simple layout gives each flight item its own line and puts a space after each document,
    // the last one included. The weight has no space after its colon here, unlike the other
    // layout.
    const QString simples = QStringLiteral(
        "\nINFORMATIVO - COLETA CONVENCIONAL\nOrdem de coleta nº 4521\nRemetente:\nACME\n\nEndereço:\n"
        "RUA A 10 / GUARULHOS-1130001000\n\n\nDestinatário:\nLOJA RECIFE\n\nEndereço:\nAV B 20\n\n\nTRECHO: GRU / REC\n\n"
        "FRAGIL\nTIPO DA OPERAÇÃO: AÉREO\n\nPROGRAMAÇÃO DE ENTREGA: 05/03/2026 18:00\n"
        "\nVÔO: 1234\n\nDT. PREV. VÔO: 04/03/2026 10:00\n\nDT. PREV. CHEGADA: 04/03/2026 13:00\n\nCIA: KVA\n\n"
        "VIA ORIG.: GRU\nVIA DEST.: REC\n"
        "\n\nColetar em: DEPOSITO RUA C 5  CENTRO SAO PAULO SP 01000000 1133334444\n\n"
        "\n\nConteúdo da Carga:PECAS\n\nEmbalagem:\nCAIXA\n\nVolume: 2\n\nPeso:12,50 Kg\n\n"
        "Cubagem : 30x20x10x2 | 40x30x20x1\n\nValor: R$ 1500,00\n\n\nDoctos Diversos : NF-123 CTE-9 \n\n"
        "\nSolicitante : MARIA\n");
    EXPECT_EQ(CorpoInformativoColeta(exemplo(), true), simples);
}

// Each case changes the example and names a text that must (or must not) be in both bodies.
TEST(InformativoColetaTest, ItensCondicionaisEValores)
{
    // One change to the example, a text that must then be found and the texts that must not.
    // Several absent texts are separated by "|".
    struct Caso {
        const char* nome;
        std::function<void(InformativoColeta&)> muda;
        QString presente, ausente;
    };
    // Only "S" gives the emergency title; "E" does not. Without a flight number the flight dates
    // go too, while the delivery limit stays. A value of 0,00 is still printed. In the last case
    // everything from "<" to the next ">" is removed and so is "&nbsp;", which turns "A<B C>D
    // E&nbsp;F" into "AD EF".
    const std::vector<Caso> casos = {
        {"emergência S", [](InformativoColeta& d) { d.emergencia = QStringLiteral("S"); },
         QStringLiteral("INFORMATIVO DE EMERGÊNCIA"), QStringLiteral("CONVENCIONAL")},
        {"emergência E é convencional", [](InformativoColeta& d) { d.emergencia = QStringLiteral("E"); },
         QStringLiteral("INFORMATIVO - COLETA CONVENCIONAL"), QStringLiteral("EMERGÊNCIA")},
        {"voo sem número", [](InformativoColeta& d) { d.voo.clear(); }, QStringLiteral("PROGRAMAÇÃO DE ENTREGA"),
         QStringLiteral("DT. PREV.")},
        {"sem limite de entrega", [](InformativoColeta& d) { d.limiteEntrega.clear(); }, QStringLiteral("VÔO: 1234"),
         QStringLiteral("PROGRAMAÇÃO")},
        {"sem cubagem", [](InformativoColeta& d) { d.cubagem.clear(); }, QStringLiteral("Valor: R$ 1500,00"),
         QStringLiteral("Cubagem")},
        {"valor zero", [](InformativoColeta& d) { d.valor = QStringLiteral("0,00"); }, QStringLiteral("Valor: R$ 0,00"), {}},
        {"sem local de coleta", [](InformativoColeta& d) { d.temLocalColeta = false; }, QStringLiteral("Peso"),
         QStringLiteral("Coletar em")},
        {"sem operação, documentos nem solicitante",
         [](InformativoColeta& d) {
             d.temOperacao = false;
             d.documentos.clear();
             d.solicitante.clear();
         },
         QStringLiteral("FRAGIL"), QStringLiteral("TIPO DA OPERAÇÃO|Doctos|Solicitante")},
        {"um < no valor come até o próximo >", [](InformativoColeta& d) { d.observacao = QStringLiteral("A<B C>D E&nbsp;F"); },
         QStringLiteral("AD EF"), QStringLiteral("<B")},
    };
    for (const Caso& caso : casos) {
        // Starts again from the full example, so the changes of one case do not add up with those
        // of the next.
        InformativoColeta d = exemplo();
        caso.muda(d);
        // Both layouts must follow the same conditions, so each case runs twice on the same data.
        for (bool simples : {false, true}) {
            const QString corpo = CorpoInformativoColeta(d, simples);
            SCOPED_TRACE(std::string(caso.nome) + (simples ? " (simples)" : " (padrão)"));
            EXPECT_TRUE(corpo.contains(caso.presente)) << corpo.toStdString();
            // Empty parts are skipped because every text contains the empty one; a case that names
            // no absent text would otherwise fail.
            for (const QString& ausente : caso.ausente.split(QLatin1Char('|'), Qt::SkipEmptyParts))
                EXPECT_FALSE(corpo.contains(ausente)) << ausente.toStdString();
        }
    }
}

// "N" and "C" give the same conventional subject; "S" changes both the opening words and the way
// the sender's name is joined to them.
TEST(InformativoColetaTest, Assunto)
{
    EXPECT_EQ(AssuntoInformativoColeta(QStringLiteral("N"), QStringLiteral("ACME"), QStringLiteral("GRU"), QStringLiteral("REC")),
              QStringLiteral("Coleta convencional ACME trecho GRU / REC"));
    EXPECT_EQ(AssuntoInformativoColeta(QStringLiteral("C"), QStringLiteral("ACME"), QStringLiteral("GRU"), QStringLiteral("REC")),
              QStringLiteral("Coleta convencional ACME trecho GRU / REC"));
    EXPECT_EQ(AssuntoInformativoColeta(QStringLiteral("S"), QStringLiteral("ACME"), QStringLiteral("GRU"), QStringLiteral("REC")),
              QStringLiteral("Emergência da ACME trecho GRU / REC"));
}

// Points the configuration at a temporary folder, so the workstation's own setting is neither read
// nor changed.
TEST(InformativoColetaTest, LayoutSimplesSoComTrueEmQualquerCaixa)
{
    QTemporaryDir pasta;
    qputenv("KORVELTA_PASTA_CONFIG", QFile::encodeName(pasta.path()));
    // Checked before the first write, while the folder is still empty: a missing key means the
    // standard layout.
    EXPECT_FALSE(LayoutSimplesInformativoColeta()) << "no key";
    // Only the word "true" counts, in upper, lower or mixed case. "1" does not switch the simple
    // layout on.
    for (const auto& [valor, simples] : {std::pair{"true", true}, {"TRUE", true}, {"True", true}, {"false", false},
                                         {"1", false}, {"", false}}) {
        // Each round overwrites the same key and reads it again, so the setting has to follow the
        // file within one run of the program.
        GravaIni(QStringLiteral("Mail"), QStringLiteral("COLETA"), QLatin1String(valor));
        EXPECT_EQ(LayoutSimplesInformativoColeta(), simples) << valor;
    }
    // The temporary folder is deleted when the test ends, so later tests in the same process must
    // not be left pointing to it.
    qunsetenv("KORVELTA_PASTA_CONFIG");
}

}  // namespace
