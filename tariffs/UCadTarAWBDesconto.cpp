/*
 * A small record screen on the base register that also serves as a picker: PesquisarClick opens
 * the chosen discount, and closing the form publishes the one on display through the global
 * RetornoPesquisa1. The same global is emptied when a search starts, so it only holds a result
 * once the form has closed.
 */
#include "tariffs/UCadTarAWBDesconto.h"

#include <QCloseEvent>

#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/DBControls.h"

TFCadTarAWBDesconto::TFCadTarAWBDesconto(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadTarAWBDesconto"));
    setWindowTitle(QStringLiteral("Cadastro de Descontos "));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    Qry->setSql(QStringLiteral("select id_desconto, tx_desconto from dbo.tarawbdesconto where id_desconto = :id_desconto"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_TARAWBDESCONTO"));
    DeclaraCampos({
        {{.campo = "ID_DESCONTO", .rotulo = "Código", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Codigo", .largura = 8},
         {.campo = "TX_DESCONTO", .rotulo = "% Desconto", .tipo = TipoCampo::Numero, .obrigatorio = true,
          .nome = "DbEdt_Desconto", .largura = 10}},
    });
    SetVar({.nivel2 = "Tarifa", .nivel3 = "Geral AWB", .paramRetorno1 = "@RET_ID_DESCONTO"});
    // Query, procedure, fields and rights are all set before this call; keep further settings
    // above it.
    FormCreate();
}

void TFCadTarAWBDesconto::IncluirClick()
{
    TFCadModel::IncluirClick();
    Edit(QStringLiteral("TX_DESCONTO"))->setFocus();
}

void TFCadTarAWBDesconto::PesquisarClick()
{
    // Drops any key left by an earlier search, so that giving up does not pass on an old value.
    RetornoPesquisa1.clear();
    // The record shown is closed before the search, so a cancelled search leaves the screen empty,
    // and closing it then reports no discount.
    Qry->close();
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Descontos");
    pesquisa.config.tabela = QStringLiteral("TARAWBDESCONTO");
    pesquisa.config.colunas = QStringLiteral("ID_DESCONTO, TX_DESCONTO");
    pesquisa.config.campos = QStringLiteral("ID_DESCONTO, TX_DESCONTO");
    pesquisa.config.campoChave = QStringLiteral("ID_DESCONTO");
    pesquisa.config.ordem = QStringLiteral("TX_DESCONTO");
    pesquisa.config.retornos[0] = QStringLiteral("ID_DESCONTO");
    pesquisa.config.retornos[1] = QStringLiteral("TX_DESCONTO");
    pesquisa.rotulos = {QStringLiteral("Código"), QStringLiteral("% Desconto")};
    const QString codigo = AbrePesquisaConfiguravel(this, pesquisa);
    if (!codigo.isEmpty())
        AbreTabelaSimplesPorChave(*Qry, ds, codigo);
    Botoes();
}

void TFCadTarAWBDesconto::closeEvent(QCloseEvent* event)
{
    // The caller reads the discount shown; a register closed without one leaves the route's
    // discount reference empty. The modal run closes it once more after the user did: the
    // first close that went through tells.
    const QString mostrado = Qry->isActive() && !Qry->isEmpty() ? CampoAtual(*Qry, QStringLiteral("ID_DESCONTO")) : QString();
    TFCadModel::closeEvent(event);
    // A close the base handler refuses changes nothing here, so a later one can still report.
    // m_fechado is not set back afterwards: one form object reports once, and each new pick needs
    // a new form.
    if (event->isAccepted() && !m_fechado) {
        RetornoPesquisa1 = mostrado;
        m_fechado = true;
    }
}
