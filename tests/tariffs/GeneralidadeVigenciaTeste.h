#pragma once

// A logged-in session with one surcharge validity to hang rows on: group TSG, set 1, validity
// 01/03/2026 (and, for tests that need a second one, 01/06/2026); workbook fixtures of
// tests/tariffs/dados with their {NAME} placeholders filled in.
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UPesqSimples.h"
#include "forms/UFuncoesTela.h"
#include "tariffs/URegistroFormsTarifas.h"
#include "tests/support/ImprimeQString.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace advtest {

class VigenciaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsTarifas();
        RegistraFormsPesquisa();
        todosDireitosNivel3("Tarifa", "Generalidade");
        LimpaRetornoPesquisa(1, 10);
        DefineAbridorPlanilha([](const QString&) {});
        runScript(QStringLiteral(
            "insert into dbo.grupocliente (sigla, descricao) values ('TSG', 'GRUPO TESTE GEN') on conflict do nothing;"
            "delete from dbo.generalidade where sig_grupocliente = 'TSG';"
            "insert into dbo.generalidade (sig_grupocliente, sequencia, descricao) values ('TSG', 1, 'TESTE');"
            "insert into dbo.generalidadeitem (sig_grupocliente, seq_generalidade, vigencia) "
            "values ('TSG', 1, '2026-03-01'), ('TSG', 1, '2026-06-01');"));
    }
    void TearDown() override
    {
        DefineAbridorPlanilha({});
        SessaoTest::TearDown();
    }
    QString codigoCidade(const QString& nome)
    {
        return valor("select codigo from dbo.cidade where descricao = :d", {nome}).toString();
    }
    // The fixture with each {KEY} replaced by its value, as a file of the test's folder.
    QString fixture(const QString& nome, const QList<std::pair<QString, QString>>& trocas = {})
    {
        QFile origem(qEnvironmentVariable("KORVELTA_SOURCE_DIR") + QStringLiteral("/tests/tariffs/dados/") + nome);
        EXPECT_TRUE(origem.open(QIODevice::ReadOnly)) << nome.toStdString();
        QString texto = QString::fromUtf8(origem.readAll());
        for (const auto& [chave, valorTroca] : trocas)
            texto.replace(QLatin1Char('{') + chave + QLatin1Char('}'), valorTroca);
        const QString caminho = m_pasta.filePath(nome);
        QFile destino(caminho);
        destino.open(QIODevice::WriteOnly | QIODevice::Truncate);
        destino.write(texto.toUtf8());
        return caminho;
    }
    // Runs the screen's Importar with a workbook (No to the template question).
    void importa(QAbstractButton* importar, const QString& arquivo)
    {
        hook.answerMessageContaining("Obter modelo", QMessageBox::No);
        hook.answerNextFileName(arquivo);
        korv::ui::user::click(importar);
    }

    // Types into an edit as a clerk does: clears it, types, and leaves it.
    void digita(QWidget& tela, const QString& nome, const QString& texto)
    {
        auto* edit = korv::ui::user::control<QLineEdit>(&tela, nome);
        korv::ui::user::clearText(edit);
        korv::ui::user::typeText(edit, texto);
    }

    QTemporaryDir m_pasta;
};

}  // namespace advtest
