// Moving archived documents in bulk from a sheet: the two imports of the re-archiving tab (their
// headers, the box and bag asked first, a session table reused), and what the database does
// with each staged row (moved, already there, unknown, repeated, the bag's 100, un-archived).
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include "archive/telas/UCadArquivo.h"
#include "platform/ui/DialogHost.h"
#include "tests/archive/ArquivoFixture.h"
#include "tests/support/ImprimeQString.h"

namespace {

using arquivotest::S;
namespace user = korv::ui::user;

const char* const kCabecalhoRearquiva = "TIPO;EMPRESA;DOCUMENTO;DATA;CRITICA;CAIXA;SACO\n";
const char* const kCabecalhoDesarquiva = "TIPO;EMPRESA;DOCUMENTO\n";

class RearquivamentoTest : public arquivotest::ArquivoTest {
protected:
    void SetUp() override
    {
        ArquivoTest::SetUp();
        // Box 1 bag 1 holds two notes and an AWB (both copies); box 2 bag 1 one note.
        runScript("insert into dbo.arquivo_documentos (cod_caixa, cod_saco, tipo_docto, emp_docto, num_docto, "
                  "  usuario_arquivo, tp_malote_fiscal) values (1, 1, 'N', '1', '5001', 'OUTRO', false), "
                  " (1, 1, 'N', '1', '5002', 'OUTRO', false), (1, 1, 'A', 'CAN', '12345678', 'OUTRO', false), "
                  " (2, 1, 'A', 'CAN', '12345678', 'OUTRO', true), (2, 1, 'N', '1', '5004', 'OUTRO', false);");
    }
    TFCadArquivo& abreAba()
    {
        auto& tela = abre<TFCadArquivo>("TFCadArquivo");
        tela.PageControl->setCurrentWidget(tela.TabRearquivamento);
        return tela;
    }
    QString planilha(const char* cabecalho, const QString& linhas)
    {
        const QString caminho = m_pasta.filePath(QStringLiteral("lote%1.csv").arg(++m_arquivos));
        QFile arquivo(caminho);
        arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate);
        arquivo.write(QByteArray(cabecalho) + linhas.toUtf8());
        return caminho;
    }
    // Runs one import from the tab; answers the messages it showed after the template question.
    QStringList importa(TFCadArquivo& tela, QPushButton* botao, const QString& arquivo)
    {
        hook.clear();
        hook.answerMessageContaining("Obter modelo", QMessageBox::No);
        if (!arquivo.isEmpty())
            hook.answerNextFileName(arquivo);
        user::click(botao);
        QStringList ditas = hook.messages();
        ditas.removeIf([](const QString& m) { return m.startsWith(QStringLiteral("Obter modelo")); });
        return ditas;
    }
    // Where each document lies: "N 1 5001 -> 2/1", ordered, one a line.
    QString lugares()
    {
        return valor("select string_agg(tipo_docto || ' ' || emp_docto || ' ' || num_docto || "
                     "case when tp_malote_fiscal then ' F' else '' end || ' -> ' || cod_caixa || '/' || cod_saco, "
                     "E'\\n' order by tipo_docto, emp_docto, num_docto, tp_malote_fiscal) from dbo.arquivo_documentos")
            .toString();
    }
    QTemporaryDir m_pasta;
    int m_arquivos = 0;
};

TEST_F(RearquivamentoTest, ImportsAskTheirOwnHeaderAndTheTargetBagFirst)
{
    auto& tela = abreAba();
    tela.EdtCaixaRearq->setText("2");
    // No bag typed: said before any file is asked (no file answer is queued).
    EXPECT_EQ(importa(tela, tela.Importar2, {}), QStringList{S("Os campos de caxa e saco devem estar preenchidos!")});

    tela.EdtSacoRearq->setText("1");
    const QString antes = lugares();
    struct Caso {
        QPushButton* botao;
        const char* cabecalho;
    } const trocados[] = {{tela.Importar3, kCabecalhoRearquiva}, {tela.Importar2, kCabecalhoDesarquiva}};
    for (const Caso& caso : trocados) {
        const QStringList ditas = importa(tela, caso.botao, planilha(caso.cabecalho, "ND;1;5001\n"));
        EXPECT_EQ(ditas.value(ditas.size() - 1), S("Näo foi possível concluir a importação!")) << ditas.join(u'|').toStdString();
    }
    EXPECT_EQ(lugares(), antes);
}

TEST_F(RearquivamentoTest, SheetMovesDocumentsAndRemarksEachRow)
{
    auto& tela = abreAba();
    tela.EdtCaixaRearq->setText("2");
    tela.EdtSacoRearq->setText("1");
    EXPECT_EQ(importa(tela, tela.Importar2,
                      planilha(kCabecalhoRearquiva, " nd ; 1 ; 5001 ;;;;\nAWB;CAN;12345678;;;;\nN;1;5004;;;;\n"
                                                    "ND;1;9999;;;;\nND;1;5001;;;;\n")),
              QStringList{S("Importação Concluída.")});
    // The AWB's fiscal copy lies in the target bag: its other copy cannot join it there.
    EXPECT_EQ(lugares(), "A CAN 12345678 -> 1/1\nA CAN 12345678 F -> 2/1\nN 1 5001 -> 2/1\nN 1 5002 -> 1/1\n"
                         "N 1 5004 -> 2/1");
    EXPECT_EQ(valor("select string_agg(critica, '|' order by ctid) from auxrearquivamento").toString(),
              S("Documento rearquivado da caixa 1, saco 1.|Documento já está neste saco.|"
                "Documento já está neste saco.|Documento não arquivado.|Documento repetido na planilha."));
    EXPECT_EQ(valor("select string_agg(distinct usuario_arquivo, ',') from dbo.arquivo_documentos "
                    "where cod_caixa = 2 and not tp_malote_fiscal and num_docto <> '5004'")
                  .toString(),
              "OPERADOR");

    // A second sheet in the same session stages only its own rows.
    EXPECT_EQ(importa(tela, tela.Importar3, planilha(kCabecalhoDesarquiva, "ND;1;5002\nND;1;7777\n")),
              QStringList{S("Importação Concluída.")});
    EXPECT_EQ(valor("select string_agg(critica, '|' order by ctid) from auxrearquivamento").toString(),
              S("Documento desarquivado.|Documento não arquivado."));
    EXPECT_EQ(conta("select count(*) from dbo.arquivo_documentos where num_docto = '5002'"), 0);
}

TEST_F(RearquivamentoTest, UnknownBagAndFullBag)
{
    auto& tela = abreAba();
    tela.EdtCaixaRearq->setText("2");
    tela.EdtSacoRearq->setText("9");
    const QString antes = lugares();
    EXPECT_EQ(importa(tela, tela.Importar2, planilha(kCabecalhoRearquiva, "ND;1;5001;;;;\n")),
              QStringList{S("Saco 9 da Caixa 2 não cadastrado.")});
    EXPECT_EQ(lugares(), antes);

    // 97 more documents make 99 in box 2 bag 1 (its AWB copy counts): one of the two fits.
    runScript("insert into dbo.arquivo_documentos (cod_caixa, cod_saco, tipo_docto, emp_docto, num_docto) "
              "select 2, 1, 'H', 'XX', n::text from generate_series(1, 97) n");
    tela.EdtSacoRearq->setText("1");
    EXPECT_EQ(importa(tela, tela.Importar2, planilha(kCabecalhoRearquiva, "ND;1;5001;;;;\nND;1;5002;;;;\n")),
              QStringList{S("Importação Concluída.")});
    EXPECT_EQ(valor("select string_agg(critica, '|' order by ctid) from auxrearquivamento").toString(),
              S("Documento rearquivado da caixa 1, saco 1.|Quantidade Excedida. Máximo de 100 documentos por Saco."));
    EXPECT_EQ(conta("select count(*) from dbo.arquivo_documentos where cod_caixa = 2 and cod_saco = 1"), 100);
}

}  // namespace
