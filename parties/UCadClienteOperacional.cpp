/*
 * Builds two pages of lists whose additions and removals go straight to the database instead of
 * waiting for the client form to be saved. Each page borrows the screen's connection and its
 * current client row through m_tela; Mostra compares that client with the one last listed and
 * reopens the lists when it differs. A click on an add or remove button ends in grava, which runs
 * the record procedure as a select, shows the returned message if there is one, and reopens the
 * list so that the grid shows what the database now holds.
 */
#include "parties/UCadClienteOperacional.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "parties/UCadCliente.h"
#include "parties/UControlesLista.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/ui/DBGrid.h"

namespace {

// Key column of the screen's client row. The configuration list names its client column
// COD_CNPJ_CPF, so the two names are not interchangeable.
const QString kChaveCliente = QStringLiteral("CODIGO_CNPJ_CPF");

// Creates a dataset on the screen's own connection, with dono as its owner, and leaves it closed:
// the caller sets the parameter and opens it. It is read-only because changes go through the
// record procedures, after which the rows are read again.
korv::db::Dataset* listaSomenteLeitura(TFCadCliente& tela, QObject* dono, const QString& nome, const QString& sql)
{
    auto* dataset = new korv::db::Dataset(tela.Qry->connection(), sql, dono);
    dataset->setObjectName(nome);
    dataset->setReadOnly(true);
    return dataset;
}

// Runs a list's record procedure and gives back its @ret_msg; a refusal of the database is
// answered the same way.
QString executaComMensagem(const QString& sql, const QVariantList& valores)
{
    try {
        // The answer is trimmed, so a message made of blanks counts as none and grava shows
        // nothing.
        return korv::db::valueToString(ConsultaValor(sql, valores)).trimmed();
    } catch (const korv::db::DbError& erro) {
        // A DbError becomes ordinary text here, so grava carries on after a refusal and still
        // reopens its list. Exceptions of other types pass through.
        return erro.userMessage();
    }
}

}  // namespace

// ---- Monitoring -----------------------------------------------------------------------------

TMonitoramentoCliente::TMonitoramentoCliente(TFCadCliente& tela, QWidget* parent) : QWidget(parent), m_tela(tela)
{
    setObjectName(QStringLiteral("tsMonitoramento"));
    auto* layout = new QHBoxLayout(this);
    // Both boxes come from one builder and differ in title, table, procedure and suffix. The
    // suffix keeps the object names apart, as in GB_Painel and GB_RelacaoCarga.
    layout->addWidget(montaResponsaveis(Painel, QStringLiteral("Painel"), QStringLiteral("Painel de Controle"),
                                        QStringLiteral("dbo.cliente_usuario_responsavel_monitoramento"),
                                        QStringLiteral("dbo.Stored_IAE_CLIENTE_Usuario_Responsavel_Monitoramento")));
    layout->addWidget(montaResponsaveis(RelacaoCarga, QStringLiteral("RelacaoCarga"), QStringLiteral("Relação de Carga"),
                                        QStringLiteral("dbo.cliente_usuario_responsavel_relacaocarga"),
                                        QStringLiteral("dbo.Stored_IAE_CLIENTE_Usuario_Responsavel_RELACAOCARGA")));
}

// Fills one Responsaveis with its controls, dataset and procedure name, and returns the box that
// holds them. The lista passed in must be a member of this page, since the click handlers keep its
// address after this method has returned.
QWidget* TMonitoramentoCliente::montaResponsaveis(Responsaveis& lista, const QString& sufixo, const QString& titulo,
                                                  const QString& tabela, const QString& procedimento)
{
    auto* grupo = new QGroupBox(titulo, this);
    grupo->setObjectName(QStringLiteral("GB_") + sufixo);
    lista.procedimento = procedimento;
    lista.Usuarios = new QComboBox(grupo);
    lista.Usuarios->setObjectName(QStringLiteral("cbResponsavel") + sufixo);
    lista.Incluir = BotaoLista(grupo, QStringLiteral("Bit_IncluiResponsavel") + sufixo, QStringLiteral("Incluir"));
    lista.Excluir = BotaoLista(grupo, QStringLiteral("Bit_ExcluiResponsavel") + sufixo, QStringLiteral("Excluir"));
    // The table name is joined into the text because SQL cannot bind a table name as a parameter;
    // the client is bound, and abre supplies it. The dataset has to exist before the grid below,
    // which is built on it.
    lista.Qry = listaSomenteLeitura(m_tela, this, QStringLiteral("Qry_Responsavel") + sufixo,
                                    QStringLiteral("select codigo_cnpj_cpf, usua_responsavel, dt_inclusao from ") + tabela +
                                        QStringLiteral(" where codigo_cnpj_cpf = :codigo_cnpj_cpf order by dt_inclusao"));
    lista.Grade = CriaGradeLista(grupo, QStringLiteral("Grade_Responsavel") + sufixo, lista.Qry,
                                 {{.fieldName = "USUA_RESPONSAVEL", .title = "Responsável"}});
    auto* layout = new QGridLayout(grupo);
    layout->addWidget(lista.Usuarios, 0, 0);
    layout->addWidget(lista.Incluir, 0, 1);
    layout->addWidget(lista.Excluir, 0, 2);
    layout->addWidget(lista.Grade, 1, 0, 1, 3);
    Responsaveis* alvo = &lista;
    // Adding takes the name chosen in the combo, while removing takes the user of the grid's
    // current row; the combo has no say in what is removed.
    AoClicar(lista.Incluir, &m_tela, [this, alvo] { grava(*alvo, QStringLiteral("I"), alvo->Usuarios->currentText()); });
    AoClicar(lista.Excluir, &m_tela, [this, alvo] {
        // With a closed or empty list there is no current user to remove, so the click does
        // nothing.
        if (alvo->Qry->isActive() && !alvo->Qry->isEmpty())
            grava(*alvo, QStringLiteral("E"), CampoAtual(*alvo->Qry, QStringLiteral("USUA_RESPONSAVEL")));
    });
    return grupo;
}

// Brings both lists to the client now current on the screen. It can be called on every page or row
// change, because a client that is already listed causes no new list query.
void TMonitoramentoCliente::Mostra()
{
    // Both combos get the same names, so the count of one stands for the two. While it is 0, the
    // users are read again at the next display.
    if (Painel.Usuarios->count() == 0) {
        korv::db::Dataset usuarios(m_tela.Qry->connection(),
                                   QStringLiteral("select distinct usuario from dbo.modulousua order by usuario "));
        usuarios.open();
        QStringList nomes;
        for (usuarios.first(); !usuarios.eof(); usuarios.next())
            nomes << usuarios.field(0).asString();
        for (QComboBox* combo : {Painel.Usuarios, RelacaoCarga.Usuarios})
            combo->addItems(nomes);
    }
    const QString cliente = CampoAtual(*m_tela.Qry, kChaveCliente).trimmed();
    // The same client is skipped just when its list is already open. Comparing the keys alone
    // would not do: m_mostrado starts out empty, as does the key of a screen without a client.
    if (cliente == m_mostrado && Painel.Qry->isActive())
        return;
    m_mostrado = cliente;
    abre(Painel);
    abre(RelacaoCarga);
}

// Reopens one list for the client in m_mostrado, which Mostra sets beforehand. With no client the
// list stays closed, so the rows of the previous client do not linger.
void TMonitoramentoCliente::abre(Responsaveis& lista)
{
    lista.Qry->close();
    if (m_mostrado.isEmpty())
        return;
    lista.Qry->setParamValues({m_mostrado});
    lista.Qry->open();
}

void TMonitoramentoCliente::Habilita(bool habilitado)
{
    for (Responsaveis* lista : {&Painel, &RelacaoCarga}) {
        lista->Incluir->setEnabled(habilitado);
        lista->Excluir->setEnabled(habilitado);
        // The grid stays enabled whatever the argument says, so the rows can still be looked
        // through while the buttons are off.
        lista->Grade->setEnabled(true);
    }
}

void TMonitoramentoCliente::grava(Responsaveis& lista, const QString& tipo, const QString& usuario)
{
    const QString mensagem = executaComMensagem(QStringLiteral("select ret_msg from ") + lista.procedimento +
                                                    QStringLiteral("(:tipo, :cliente, :usuario, null)"),
                                                {tipo, CampoAtual(*m_tela.Qry, kChaveCliente).trimmed(), usuario.trimmed()});
    if (!mensagem.isEmpty())
        MensagemSistema(&m_tela, mensagem, MB_ICONINFORMATION);
    abre(lista);
}

// ---- Configurations -------------------------------------------------------------------------

TConfiguracoesCliente::TConfiguracoesCliente(TFCadCliente& tela, QWidget* parent) : QWidget(parent), m_tela(tela)
{
    setObjectName(QStringLiteral("tsConfiguracoes"));
    auto* grupo = new QGroupBox(QStringLiteral("Tipo de Configuração"), this);
    grupo->setObjectName(QStringLiteral("GB_TipoConfiguracao"));
    cbTipoConfiguracao = new QComboBox(grupo);
    cbTipoConfiguracao->setObjectName(QStringLiteral("cbTipoConfiguracao"));
    Bit_IncluiConfiguracao = BotaoLista(grupo, QStringLiteral("Bit_IncluiConfiguracao"), QStringLiteral("Incluir"));
    Bit_ExcluiConfiguracao = BotaoLista(grupo, QStringLiteral("Bit_ExcluiConfiguracao"), QStringLiteral("Excluir"));
    // The select * also brings ID_CONFIG, which has no grid column but which exclui needs to name
    // the row's configuration.
    Qry_Configuracao = listaSomenteLeitura(m_tela, this, QStringLiteral("Qry_Configuracao"),
                                           QStringLiteral("select * from dbo.getClienteConfiguracao(:cod_cnpj_cpf)"));
    Grade_Configuracao = CriaGradeLista(this, QStringLiteral("Grade_Configuracao"), Qry_Configuracao,
                                        {{.fieldName = "CD_CONFIG", .title = "Configuração"},
                                         {.fieldName = "COD_CNPJ_CPF", .title = "CNPJ"},
                                         {.fieldName = "CM_CONFIG", .title = "Comentários"},
                                         {.fieldName = "TP_INATIVO_CONFIG", .title = "Config.Inat."},
                                         {.fieldName = "TP_INATIVO", .title = "Inativa"},
                                         {.fieldName = "DT_INCLUSAO", .title = "Dt.Inclusão"},
                                         {.fieldName = "USUA_INCLUSAO", .title = "Resp.Inclusão"}});
    cbTipoConfiguracao->setMinimumContentsLength(40);
    auto* linha = new QHBoxLayout(grupo);
    linha->addWidget(cbTipoConfiguracao);
    linha->addWidget(Bit_IncluiConfiguracao);
    linha->addWidget(Bit_ExcluiConfiguracao);
    linha->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grupo);
    layout->addWidget(Grade_Configuracao, 1);
    AoClicar(Bit_IncluiConfiguracao, &m_tela, [this] { inclui(); });
    AoClicar(Bit_ExcluiConfiguracao, &m_tela, [this] { exclui(); });
}

// The list is that of the billing party (the client itself when it names none).
void TConfiguracoesCliente::Mostra()
{
    // The types are read once per page, at its first display. Code and id are joined into one
    // text, so code X with id 12 gives the item "X - 12", the form that inclui takes apart again.
    if (!m_tiposLidos) {
        m_tiposLidos = true;
        korv::db::Dataset tipos(m_tela.Qry->connection(),
                                QStringLiteral("select cd_config || ' - ' || id_config from dbo.cliente_configuracao_tipo "
                                               "order by cd_config"));
        tipos.open();
        for (tipos.first(); !tipos.eof(); tipos.next())
            cbTipoConfiguracao->addItem(tipos.field(0).asString());
    }
    QString cobranca = CampoAtual(*m_tela.Qry, QStringLiteral("COD_CNPJ_CPF_COB")).trimmed();
    if (cobranca.isEmpty())
        cobranca = CampoAtual(*m_tela.Qry, kChaveCliente).trimmed();
    // Clients that share a billing party share this list, so moving from one to another leaves the
    // key unchanged and the open list is kept.
    if (cobranca == m_cobranca && Qry_Configuracao->isActive())
        return;
    m_cobranca = cobranca;
    abre();
}

void TConfiguracoesCliente::abre()
{
    Qry_Configuracao->close();
    if (m_cobranca.isEmpty())
        return;
    Qry_Configuracao->setParamValues({m_cobranca});
    Qry_Configuracao->open();
}

void TConfiguracoesCliente::Habilita(bool habilitado)
{
    // The casts give the braces a single element type; a combo and buttons side by side would not
    // form a list to loop over.
    for (QWidget* controle : {static_cast<QWidget*>(cbTipoConfiguracao), static_cast<QWidget*>(Bit_IncluiConfiguracao),
                              static_cast<QWidget*>(Bit_ExcluiConfiguracao)})
        controle->setEnabled(habilitado);
    Grade_Configuracao->setEnabled(true);
}

// The type's id is the number after the item's separator.
void TConfiguracoesCliente::inclui()
{
    const QString item = cbTipoConfiguracao->currentText();
    bool numero = false;
    // The part is counted from the end, so a code that itself contains the separator still works:
    // "A - B - 7" gives 7. An empty combo yields no number and leads to the warning.
    const int configuracao = item.section(QStringLiteral(" - "), -1).trimmed().toInt(&numero);
    if (!numero) {
        MensagemSistema(&m_tela, QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), MB_ICONWARNING);
        return;
    }
    // The new row is written for the client itself, not for the billing party held in m_cobranca.
    grava(QStringLiteral("I"), CampoAtual(*m_tela.Qry, kChaveCliente).trimmed(), configuracao);
}

void TConfiguracoesCliente::exclui()
{
    if (!Qry_Configuracao->isActive() || Qry_Configuracao->isEmpty())
        return;
    // The client is taken from the row, because the list can hold rows of other clients under the
    // same billing party. Both values are read before grava closes the dataset.
    grava(QStringLiteral("E"), CampoAtual(*Qry_Configuracao, QStringLiteral("COD_CNPJ_CPF")).trimmed(),
          Qry_Configuracao->fieldByName(QStringLiteral("ID_CONFIG")).asInteger());
}

void TConfiguracoesCliente::grava(const QString& tipo, const QString& cliente, int configuracao)
{
    // The list is closed before the procedure runs, so the callers must hand over values already
    // read from it. The abre at the end opens it again, also after a refusal.
    Qry_Configuracao->close();
    const QString mensagem = executaComMensagem(
        QStringLiteral("select ret_msg from dbo.STORED_IAE_CLIENTE_CONFIGURACAO(:tipo, :cliente, :config, false, null)"),
        {tipo, cliente, configuracao});
    if (!mensagem.isEmpty())
        MensagemSistema(&m_tela, mensagem, MB_ICONWARNING);
    abre();
}
