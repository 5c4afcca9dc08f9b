/*
 * Drives a small master table from a Config: the constructor builds the toolbar, the edits and the
 * grid over one dataset, and opens it. The button handlers pass the dataset to the shared
 * transaction helpers, which start, post or drop a change. State and row signals of the data
 * source lead back to AtualizaBotoes, which recomputes the buttons from the user's rights and the
 * dataset state. Saving a new row may first draw its key from a database sequence.
 */
#include "billing/tela/UCadTabelaNF.h"

#include <QGroupBox>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoesTabelaTransacao.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataSource.h"

using korv::db::DatasetState;

TFCadTabelaNF::TFCadTabelaNF(const Config& config, QWidget* parent) : korv::ui::Form(parent), m_config(config)
{
    setObjectName(config.objeto);
    setWindowTitle(config.titulo);
    resize(640, 480);
    Qry = new korv::db::Dataset(FDMDataBase->ADODatabase, config.sql, this);
    Qry->setUpdateMode(korv::db::UpdateMode::Direct);
    ds = new korv::ui::DataSource(Qry, this);
    // Typing in a bound control does not start a change by itself; it has to begin with Incluir or
    // Alterar.
    ds->setAutoEdit(false);

    auto* layout = new QVBoxLayout(this);
    auto* barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("ToolBar1"));
    auto botao = [&](const char* nome, const QString& legenda, std::function<void()> acao) {
        auto* b = new QPushButton(legenda, barra);
        b->setObjectName(QString::fromLatin1(nome));
        barra->addWidget(b);
        AoClicar(b, this, std::move(acao));
        return b;
    };
    Incluir = botao("Incluir", QStringLiteral("&Incluir"), [this] { IncluirClick(); });
    Alterar = botao("Alterar", QStringLiteral("&Alterar"), [this] { AlterarClick(); });
    Gravar = botao("Gravar", QStringLiteral("&Gravar"), [this] { GravarClick(); });
    Cancelar = botao("Cancelar", QStringLiteral("&Cancelar"), [this] { CancelarClick(); });
    Sair = botao("Sair", QStringLiteral("&Sair"), [this] { close(); });
    layout->addWidget(barra);

    QWidget* painel = new QWidget(this);
    if (!config.grupoCampos.isEmpty()) {
        auto* caixa = new QGroupBox(config.grupoCampos, this);
        caixa->setObjectName(QStringLiteral("GroupBox1"));
        (new QVBoxLayout(caixa))->addWidget(painel);
        layout->addWidget(caixa);
    } else {
        layout->addWidget(painel);
    }
    Campos = new TCamposTela(this, ds, painel, config.campos);
    DBGrid1 = new korv::ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(ds);
    DBGrid1->setColumns(config.colunas);
    layout->addWidget(DBGrid1, 1);

    Qry->open();
    // Connected after the open, so the first button state comes from the direct call below. That
    // call runs in a constructor and therefore reaches this class's version, not a subclass
    // override.
    for (auto sinal : {&korv::ui::DataSource::stateChanged, &korv::ui::DataSource::rowsChanged})
        connect(ds, sinal, this, [this] { AtualizaBotoes(); });
    AtualizaBotoes();
}

// The order matters: enable, then apply the rights, then restrict by state. In Browse with rows,
// Incluir and Alterar follow the rights and Gravar and Cancelar are off; on an empty table Alterar
// goes off too; during a change only Gravar and Cancelar of these four are on.
void TFCadTabelaNF::AtualizaBotoes()
{
    BotoesTela botoes;
    botoes.incluir = Incluir;
    botoes.alterar = Alterar;
    botoes.gravar = Gravar;
    botoes.cancelar = Cancelar;
    botoes.sair = Sair;
    // Where the user's rights name no button, it is offered as when the screen opened; the
    // editing below takes Incluir and Alterar away only while a row is being typed.
    Incluir->setEnabled(true);
    Alterar->setEnabled(true);
    HabilitaBotoesNivel4(Qry, ds, UsuarioLogado, m_config.itemMenu, QStringLiteral("Nota Fiscal"), QStringLiteral("Cadastro"),
                         botoes);
    const bool editando = EmEdicao(*Qry);
    if (editando) {
        Incluir->setEnabled(false);
        Alterar->setEnabled(false);
    }
    Gravar->setEnabled(editando);
    Cancelar->setEnabled(editando);
    const bool comLinha = Qry->isActive() && !Qry->isEmpty();
    if (!editando && !comLinha)
        Alterar->setEnabled(false);
}

void TFCadTabelaNF::IncluirClick()
{
    IncluiTabelaTransacao(*Qry, ds);
}

void TFCadTabelaNF::AlterarClick()
{
    AlteraTabelaTransacao(*Qry, ds);
}

// A new row takes the next code of the table before it is posted, so that the list finds it again.
void TFCadTabelaNF::GravarClick()
{
    korv::db::Field& chave = Qry->fieldByName(m_config.campoChave);
    // A typed key, an edited row or a table with no tabelaCodigo skips the sequence. If Gravar is
    // pressed again with the key already filled, no second number is drawn. PostgreSQL does not
    // take back a number from nextval, so an abandoned row leaves a gap. The column goes in lower
    // case because pg_get_serial_sequence matches its name exactly.
    if (Qry->state() == DatasetState::Insert && chave.isNull() && !m_config.tabelaCodigo.isEmpty())
        chave.setValue(Qry->connection()
                           ->queryValue(QStringLiteral("select nextval(pg_get_serial_sequence(:t, :c))::integer"),
                                        {m_config.tabelaCodigo, m_config.campoChave.toLower()})
                           .toInt());
    GravaTabelaTransacao(*Qry, ds, m_config.campoChave);
}

void TFCadTabelaNF::CancelarClick()
{
    CancelaTabelaTransacao(*Qry, ds);
}
