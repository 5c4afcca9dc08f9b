/*
 * Keeps two text edits and the city code field of a dataset in step. Dataset signals lead to
 * Mostra, which turns the code into a name and a state; leaving an edit or using a lookup goes the
 * other way and ends in a code, an emptied field or a refusal. Only the code is written to the
 * record: the state serves to narrow the search for the city. What is enabled or read-only is
 * decided in atualiza, which runs when the state text changes and after each display.
 */
#include "forms/UEstadoCidade.h"

#include "FuncaoGlobal/UFuncoesPesquisa.h"

#include <QHBoxLayout>
#include <QLineEdit>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoesNegocio.h"
#include "FuncaoGlobal/UFuncoesPesquisa.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"

namespace {

// The length limit also cuts text set by the program, while the upper-casing touches only what the
// user types.
QLineEdit* editMaiusculo(QWidget* pai, const QString& nome, int largura)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setMaxLength(largura);
    MaiusculasAoDigitar(edit);
    return edit;
}

}  // namespace

// The dataset is kept by reference and must outlive this widget; the configuration is copied.
TEstadoCidade::TEstadoCidade(QWidget* pai, korv::db::Dataset& registro, const ConfigEstadoCidade& config)
    : QWidget(pai), m_registro(registro), m_config(config)
{
    const QString& sufixo = m_config.sufixo;
    setObjectName(QStringLiteral("PnlCidade") + sufixo);
    Edt_Estado = editMaiusculo(this, QStringLiteral("Edt_Estado") + sufixo, 2);
    Edt_Estado->setMaximumWidth(40);
    SB_PesqEstado = CriaBotaoPesquisa(
        this,
        m_config.botaoEstado.isEmpty() ? QStringLiteral("SB_PesqEstado") + sufixo : m_config.botaoEstado,
        QStringLiteral("Pesquisa de Estado"));
    Edt_Cidade = editMaiusculo(this, QStringLiteral("Edt_Cidade") + sufixo, 50);
    SB_PesqCidade = CriaBotaoPesquisa(this, QStringLiteral("SB_PesqCidade") + sufixo,
                                      QStringLiteral("Pesquisa de Cidade"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Edt_Estado);
    layout->addWidget(SB_PesqEstado);
    layout->addWidget(Edt_Cidade, 1);
    layout->addWidget(SB_PesqCidade);

    // textChanged, unlike textEdited, also fires for setText and clear, so the city edit follows a
    // state put in by a lookup or by Preenche.
    connect(Edt_Estado, &QLineEdit::textChanged, this, [this] { atualiza(); });
    AoSair(Edt_Estado, this, [this] { saiEstado(); });
    AoSair(Edt_Cidade, this, [this] { ConfereCidade(); });
    AoClicar(SB_PesqEstado, this, [this] { pesquisaEstado(); });
    AoClicar(SB_PesqCidade, this, [this] { pesquisaCidade(); });
    connect(&m_registro, &korv::db::Dataset::stateChanged, this, [this] { Mostra(); });
    connect(&m_registro, &korv::db::Dataset::dataSetChanged, this, [this] { Mostra(); });
    // A dataset that is already open sends no signal for its current row, so the first display is
    // asked for here.
    Mostra();
}

bool TEstadoCidade::editando() const
{
    return EmEdicao(m_registro);
}

QString TEstadoCidade::Estado() const
{
    return Edt_Estado->text().trimmed();
}

QString TEstadoCidade::Cidade() const
{
    return Edt_Cidade->text().trimmed();
}

// Outside an edit the edits only show; the city and its lookup wait for a state.
void TEstadoCidade::atualiza()
{
    const bool emEdicao = editando();
    const bool comEstado = !Estado().isEmpty();
    Edt_Estado->setReadOnly(!emEdicao);
    Edt_Cidade->setReadOnly(!emEdicao);
    SB_PesqEstado->setEnabled(emEdicao);
    Edt_Cidade->setEnabled(comEstado);
    SB_PesqCidade->setEnabled(emEdicao && comEstado);
    // A city without a state could not be checked, so its name goes as soon as the state is
    // emptied during an edit. The record's field is not touched here.
    if (emEdicao && !comEstado)
        Edt_Cidade->clear();
}

void TEstadoCidade::Mostra()
{
    const QString codigo = CampoAtual(m_registro, m_config.campoCidade);
    // The record's state changes several times as it is shown, saved or cancelled: the city of
    // the code shown last is not asked again.
    if (codigo != m_cidadeLida.codigo) {
        // The code is remembered with blank texts first, so a code that has no row in the table
        // shows empty edits and is not queried again either.
        m_cidadeLida = {codigo, {}, {}};
        if (!codigo.isEmpty()) {
            korv::db::Dataset cidade(FDMDataBase->ADODatabase,
                                     QStringLiteral("select descricao, sig_estado from dbo.cidade where codigo = :c"));
            cidade.setParamValues({codigo.toInt()});
            cidade.open();
            if (!cidade.isEmpty()) {
                m_cidadeLida.nome = cidade.field(0).asString();
                m_cidadeLida.uf = cidade.field(1).asString();
            }
        }
    }
    Edt_Estado->setText(m_cidadeLida.uf);
    Edt_Cidade->setText(m_cidadeLida.nome);
    // Called directly because setText with an unchanged state emits nothing, while the record may
    // have entered or left editing.
    atualiza();
}

void TEstadoCidade::Preenche(int codigo, const QString& nome, const QString& uf)
{
    // The state goes first: its change runs atualiza, which clears the city edit when the state is
    // empty. The name is written after that.
    Edt_Estado->setText(uf);
    Edt_Cidade->setText(nome);
    korv::db::Field& campo = m_registro.fieldByName(m_config.campoCidade);
    if (codigo > 0)
        campo.setAsInteger(codigo);
    else
        campo.clear();
}

void TEstadoCidade::recusa(QLineEdit* edit, const QString& mensagem)
{
    MensagemSistema(window(), mensagem, m_config.icone);
    // Clearing the state edit fires textChanged, so a refused state also empties and disables the
    // city edit.
    edit->clear();
    if (edit->isEnabled() && edit->isVisible())
        edit->setFocus();
}

void TEstadoCidade::saiEstado()
{
    const QString uf = Estado();
    // An empty state is accepted here without a query; ExigePreenchidos is what insists on one.
    if (!editando() || uf.isEmpty())
        return;
    if (!ChaveExiste(QStringLiteral("STORED_FK_ESTADO"), QStringLiteral("@SIGLA"), uf)) {
        recusa(Edt_Estado, QStringLiteral("Sigla do Estado não Existe."));
        return;
    }
    emit estadoConferido(uf);
}

// A typed city name becomes the record's city code by the name and the state beside it.
void TEstadoCidade::ConfereCidade()
{
    if (!editando())
        return;
    korv::db::Field& codigo = m_registro.fieldByName(m_config.campoCidade);
    const QString nome = Cidade();
    if (nome.isEmpty()) {
        codigo.clear();
        return;
    }
    const int achado = CodigoCidade(nome, Estado());
    // CodigoCidade answers 0 when name and state match no city. The field is emptied before the
    // message, so the earlier code is not left in the record behind a refused name.
    if (achado == 0) {
        codigo.clear();
        recusa(Edt_Cidade, QStringLiteral("Descrição da Cidade não Existe, com esse Estado."));
        return;
    }
    codigo.setAsInteger(achado);
}

void TEstadoCidade::pesquisaEstado()
{
    if (!editando())
        return;
    const QString uf = AbrePesquisa(QStringLiteral("TFPesqSimplesEstado"));
    // A cancelled lookup gives an empty text, which empties the state and, through atualiza, the
    // city name.
    Edt_Estado->setText(uf);
    emit estadoEscolhido(uf);
}

// A cancelled lookup empties the city (code and name); the state stays as typed.
void TEstadoCidade::pesquisaCidade()
{
    if (!editando())
        return;
    const QString codigo = [this] {
        if (!m_config.cidadesDoEstado)
            return AbrePesquisa(QStringLiteral("TFPesqSimplesCidade"));
        // The restriction is a local of the lambda, so it ends as soon as the lookup returns and
        // cannot reach a later one.
        RestringePesquisa doEstado(QStringLiteral("SIG_ESTADO"), Estado());
        return AbrePesquisa(QStringLiteral("TFPesqSimplesCidade"));
    }();
    // The name and the state come back in globals that the next AbrePesquisa resets, so they are
    // copied at once.
    const QString nome = RetornoPesquisa2;
    const QString uf = RetornoPesquisa3;
    // toInt gives 0 for text that is no number, so such an answer is treated like a cancelled
    // lookup.
    if (codigo.isEmpty() || codigo.toInt() <= 0) {
        m_registro.fieldByName(m_config.campoCidade).clear();
        Edt_Cidade->clear();
        return;
    }
    Preenche(codigo.toInt(), nome, uf);
    emit cidadeEscolhida(codigo.toInt(), nome, uf);
}

void TEstadoCidade::ExigePreenchidos()
{
    // The state is tested first, so with both edits empty one warning appears and the focus goes
    // to the state if it can take it. There is no test for editing here, unlike in the handlers.
    for (QLineEdit* edit : {Edt_Estado, Edt_Cidade})
        if (edit->text().trimmed().isEmpty()) {
            MensagemSistema(window(), MsgCamposObrigatorios, MB_ICONWARNING);
            if (edit->isEnabled() && edit->isVisible())
                edit->setFocus();
            throw korv::db::Abort();
        }
}
