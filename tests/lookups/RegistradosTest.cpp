// Every lookup dialog of the registry, and the configurable lookups of the built screens, runs
// its own search against the template database. A lookup whose source belongs to a subsystem
// not built yet is listed as missing; one that starts to work while listed fails the test, so
// that the list shrinks as the subsystems land.
#include <gtest/gtest.h>

#include <QMap>
#include <QRegularExpression>
#include <memory>

#include "forms/UPesqComplexa.h"
#include "forms/UPesqSimples.h"
#include "platform/db/DbError.h"
#include "platform/ui/FormRegistry.h"
#include "tests/lookups/LookupsDatabase.h"

namespace {

// The lookups whose source the database does not have yet, with that source.
const QMap<QString, QString> kFontesAusentes = {};

// The outcome of a search: it ran, its source is missing, or another error (with its text).
struct Resultado {
    enum { Rodou, FonteAusente, Erro } tipo;
    QString texto;
};

Resultado pesquisa(TFPesqBase& dialogo)
{
    try {
        if (auto* simples = qobject_cast<TFPesqSimples*>(&dialogo))
            simples->LocalizarClick();
        else if (auto* complexa = qobject_cast<TFPesqComplexa*>(&dialogo))
            complexa->btnPesquisarClick();
        else
            return {Resultado::Erro, QStringLiteral("not a lookup dialog")};
    } catch (const korv::db::DbError& e) {
        const bool ausente = e.sqlState() == QLatin1String("42P01") || e.sqlState() == QLatin1String("42883");
        return {ausente ? Resultado::FonteAusente : Resultado::Erro, e.logText()};
    }
    if (!dialogo.QrySelecao->isActive())
        return {Resultado::Erro, QStringLiteral("the search opened nothing")};
    return {Resultado::Rodou, QString::number(dialogo.QrySelecao->recordCount())};
}

class RegistradosTest : public lookupstest::LookupsDatabaseTest {
protected:
    void SetUp() override
    {
        LookupsDatabaseTest::SetUp();
        // The template database only: no fixture source stands in for a missing one.
        main().execute(QStringLiteral("set search_path to dbo, public"));
    }
};

TEST_F(RegistradosTest, EveryRegisteredLookupSearchesItsSourceOrIsListedAsMissing)
{
    RegistraFormsPesquisa();
    QStringList classes;
    for (const QString& classe : korv::ui::FormRegistry::classNames()) {
        if (classe.startsWith(QLatin1String("TFPesq")))
            classes << classe;
    }
    EXPECT_EQ(classes.size(), 36);
    for (const QString& classe : kFontesAusentes.keys())
        EXPECT_TRUE(classes.contains(classe)) << classe.toStdString() << " is listed but not registered";

    for (const QString& classe : classes) {
        SCOPED_TRACE(classe.toStdString());
        std::unique_ptr<QWidget> widget(korv::ui::FormRegistry::create(classe));
        auto* dialogo = qobject_cast<TFPesqBase*>(widget.get());
        ASSERT_TRUE(dialogo);
        if (classe == QLatin1String("TFPesqSimples")) {
            // The plain lookup searches what its caller configures, as the company screens do.
            dialogo->TabelaPesquisa = QStringLiteral("VIEW_PESQUISAPAIS");
            dialogo->CamposPesquisa = QStringLiteral("SIGLA,DESCRICAO");
            dialogo->EditsPesquisa = QStringLiteral("Edt1,Edt2");
        }
        const Resultado resultado = pesquisa(*dialogo);
        if (kFontesAusentes.contains(classe)) {
            EXPECT_EQ(resultado.tipo, Resultado::FonteAusente)
                << "listed as missing " << kFontesAusentes.value(classe).toStdString() << ": "
                << resultado.texto.toStdString();
        } else {
            EXPECT_EQ(resultado.tipo, Resultado::Rodou) << resultado.texto.toStdString();
        }
        // Every column shown has a caption, never the column's raw name.
        static const QRegularExpression cru(QStringLiteral("_|^[a-z0-9]+$"));
        const QAbstractItemModel* modelo = dialogo->DBGrid_Nivel1->model();
        for (int coluna = 0; coluna < modelo->columnCount(); ++coluna) {
            const QString titulo = modelo->headerData(coluna, Qt::Horizontal).toString();
            EXPECT_FALSE(titulo.isEmpty() || cru.match(titulo).hasMatch()) << titulo.toStdString();
        }
    }
}

// The configurable lookups of the built screens, with their own select lists.
TEST_F(RegistradosTest, ConfiguredLookupsOfTheBuiltScreensSearchTheirSources)
{
    const struct {
        const char* titulo;
        const char* tabela;
        const char* colunas;
        const char* campos;
        const char* chave;
        const char* retorno;
    } casos[] = {
        {"Pesquisa de Modais para Emissão do CT-e", "CTE_MODAL", "CD_MODAL AS [CD], DS_MODAL AS [Descrição]",
         "CD_MODAL, DS_MODAL", "CD_MODAL", "CD"},
        {"Pesquisa de Tipo de Local [ Estoque ]", "LOCAL_TIPO",
         "ID_TP_LOCAL AS [Código], ds_tp_Local as [Descrição], cd_tp_local_vinculo as [Vínculo]",
         "id_tp_local, ds_tp_local,cd_tp_local_vinculo", "id_tp_local", "Código"},
        {"Pesquisa de Local [ Estoque ]", "LOCAL",
         "ID_LOCAL AS [Código], ds_Local as [Descrição], id_tp_Local as [Tipo]",
         "id_local, ds_local, id_tp_local", "id_local", "Código"},
    };
    QWidget dono;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.titulo);
        ConfigPesqComplexa config;
        config.titulo = QString::fromUtf8(caso.titulo);
        config.tabela = QString::fromUtf8(caso.tabela);
        config.colunas = QString::fromUtf8(caso.colunas);
        config.campos = QString::fromUtf8(caso.campos);
        config.campoChave = QString::fromUtf8(caso.chave);
        config.ordem = QString::fromUtf8(caso.chave);
        config.retornos[0] = QString::fromUtf8(caso.retorno);
        std::unique_ptr<TFPesqComplexa> dialogo(TFPesqComplexa::CriaPesqComplexa(&dono, config));
        const Resultado resultado = pesquisa(*dialogo);
        ASSERT_EQ(resultado.tipo, Resultado::Rodou) << resultado.texto.toStdString();
        ASSERT_GT(dialogo->QrySelecao->recordCount(), 0);
        EXPECT_TRUE(dialogo->QrySelecao->findField(config.retornos[0])) << "the caption names the column";
    }
}

}  // namespace
