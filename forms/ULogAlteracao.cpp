/*
 * Asks the user for the reason of a change and stores it where later saves can read it.
 * CriaLogAlteracao fills the dialog from a Pedido, loads the reasons through setTipoMotivo and
 * runs it. Btn_OKClick checks the input, takes the reason number out of the chosen text, writes it
 * to the database session and copies it to global variables. The flag m_podeFechar keeps the
 * window open until OK or Cancel sets it. SolicitaMotivoAlteracao and CopiaMotivoParaConexao read
 * the stored reason back from the main session.
 */
#include "forms/ULogAlteracao.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/ui/DialogHost.h"

// Btn_OKClick sets these three together after its database call; Btn_CancelarClick leaves them
// alone, so a cancelled dialog does not disturb the last confirmed reason.
int UltimoTipoMotivo = 0;
int UltimoMotivo = 0;
QString UltimaObservacaoMotivo;

namespace {

const QString TituloPadrao = QStringLiteral("Log de Alterações");
const QString MensagemPadrao = QStringLiteral("Informe o Motivo da Alteração");
constexpr int TamanhoObservacao = 255;
// The complementary dispatch note: its reasons may require the original note.
constexpr int TipoNdComplemento = 10;

}  // namespace

std::optional<int> NumeroDoMotivo(const QString& item)
{
    QString resto = item;
    // A description may hold hyphens itself, so each pass drops the text up to the next one until
    // the rest is wholly a number. "Pre-venda - 12" first leaves "venda - 12", which toInt
    // refuses, then "12", which is returned. Text without a hyphen gives no number.
    for (int hifen = resto.indexOf(QLatin1Char('-')); hifen >= 0; hifen = resto.indexOf(QLatin1Char('-'))) {
        resto = resto.mid(hifen + 1).trimmed();
        if (resto.isEmpty())
            return std::nullopt;
        bool ok = false;
        const int numero = resto.toInt(&ok);
        if (ok)
            return numero;
    }
    return std::nullopt;
}

TFLogAlteracao::TFLogAlteracao(QWidget* parent)
    : korv::ui::DialogForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    montaTela();
    setTopMost();
}

void TFLogAlteracao::montaTela()
{
    setObjectName(QStringLiteral("TFLogAlteracao"));
    setWindowTitle(TituloPadrao);
    auto* layout = new QVBoxLayout(this);

    Lbl_Mensagem = new QLabel(MensagemPadrao, this);
    Lbl_Mensagem->setObjectName(QStringLiteral("Lbl_Mensagem"));
    layout->addWidget(Lbl_Mensagem);

    auto* linhaMotivo = new QHBoxLayout;
    CB_Motivo = new QComboBox(this);
    CB_Motivo->setObjectName(QStringLiteral("CB_Motivo"));
    CB_Motivo->setMinimumWidth(360);
    linhaMotivo->addWidget(CB_Motivo, 1);
    SB_CadMotivo = new QToolButton(this);
    SB_CadMotivo->setObjectName(QStringLiteral("SB_CadMotivo"));
    SB_CadMotivo->setText(QStringLiteral("..."));
    SB_CadMotivo->setToolTip(QStringLiteral("Cadastro de Motivos"));
    linhaMotivo->addWidget(SB_CadMotivo);
    layout->addLayout(linhaMotivo);

    Memo_Observacao = new QPlainTextEdit(this);
    Memo_Observacao->setObjectName(QStringLiteral("Memo_Observacao"));
    layout->addWidget(Memo_Observacao, 1);

    auto* nd = new QGridLayout;
    auto numero = [this](const char* nome) {
        auto* edit = new QLineEdit(QStringLiteral("0"), this);
        edit->setObjectName(QLatin1String(nome));
        // The upper bound fits an int, so the toInt calls in Btn_OKClick cannot overflow on typed
        // text.
        edit->setValidator(new QIntValidator(0, 999999999, edit));
        return edit;
    };
    Lbl_GrupoND = new QLabel(QStringLiteral("Grupo"), this);
    Lbl_GrupoND->setObjectName(QStringLiteral("Lbl_GrupoND"));
    Edt_GrupoND = numero("Edt_GrupoND");
    Lbl_NumeroND = new QLabel(QStringLiteral("ND de Origem"), this);
    Lbl_NumeroND->setObjectName(QStringLiteral("Lbl_NumeroND"));
    Edt_NumeroND = numero("Edt_NumeroND");
    nd->addWidget(Lbl_GrupoND, 0, 0);
    nd->addWidget(Lbl_NumeroND, 0, 1);
    nd->addWidget(Edt_GrupoND, 1, 0);
    nd->addWidget(Edt_NumeroND, 1, 1);
    layout->addLayout(nd);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    Btn_OK = new QPushButton(QStringLiteral("OK"), this);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_OK->setDefault(true);
    Btn_Cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    Btn_Cancelar->setObjectName(QStringLiteral("Btn_Cancelar"));
    botoes->addWidget(Btn_OK);
    botoes->addWidget(Btn_Cancelar);
    layout->addLayout(botoes);

    mostraNdOriginal(false);
    Btn_Cancelar->setVisible(false);

    AoClicar(Btn_OK, this, [this] { Btn_OKClick(); });
    AoClicar(Btn_Cancelar, this, [this] { Btn_CancelarClick(); });
    AoClicar(SB_CadMotivo, this, [this] { SB_CadMotivoClick(); });
    connect(CB_Motivo, &QComboBox::currentIndexChanged, this, [this] { CB_MotivoChange(); });
    // The remark keeps what fits the reason's record.
    connect(Memo_Observacao, &QPlainTextEdit::textChanged, this, [this] {
        const QString texto = Memo_Observacao->toPlainText();
        if (texto.size() > TamanhoObservacao) {
            // setPlainText would fire textChanged again from inside its own handler, so signals
            // are held back. It also puts the cursor at the start, hence the move to the end: of
            // 300 pasted characters the first 255 stay.
            QSignalBlocker bloqueio(Memo_Observacao);
            Memo_Observacao->setPlainText(texto.left(TamanhoObservacao));
            Memo_Observacao->moveCursor(QTextCursor::End);
        }
    });
}

std::unique_ptr<TFLogAlteracao> TFLogAlteracao::CriaLogAlteracao(QWidget* owner, const Pedido& pedido)
{
    auto dialogo = std::make_unique<TFLogAlteracao>(owner);
    // The returned unique_ptr owns the dialog, whose fields must still be readable after it has
    // closed.
    dialogo->setAttribute(Qt::WA_DeleteOnClose, false);
    // The group has to be in place before setTipoMotivo below, which runs the query that uses it.
    dialogo->m_grupoEmpresa = pedido.grupoEmpresa;
    dialogo->m_ndPreselecao = pedido.ndPreselecao;
    if (!pedido.mensagem.isEmpty())
        dialogo->Lbl_Mensagem->setText(pedido.mensagem);
    if (!pedido.titulo.isEmpty())
        dialogo->setWindowTitle(pedido.titulo);
    dialogo->Edt_GrupoND->setText(QString::number(pedido.grupoNd));
    dialogo->Edt_NumeroND->setText(QString::number(pedido.numeroNd));
    dialogo->mostraNdOriginal(pedido.pedeNdOriginal);
    dialogo->Btn_Cancelar->setVisible(pedido.permiteCancelar);
    dialogo->setTipoMotivo(pedido.tipoMotivo);
    // Comes after setTipoMotivo because the reason is looked up among the loaded items. Selecting
    // it fires CB_MotivoChange, which for the complement type can override the visibility set
    // above.
    if (pedido.pedeNdOriginal)
        dialogo->preselecionaMotivoComplemento();
    korv::ui::DialogHost::exec(*dialogo);
    return dialogo;
}

void TFLogAlteracao::setTipoMotivo(int tipo)
{
    m_tipoMotivo = tipo;
    CarregaMotivos();
}

void TFLogAlteracao::CarregaMotivos()
{
    // A negative group means the logged one; 0 is passed on as a group of its own.
    const int grupo = m_grupoEmpresa >= 0 ? m_grupoEmpresa : GrupoEmpresaLogado;
    // Adding the first item to an empty combo box selects it, which would run CB_MotivoChange and
    // could clear the note fields. Signals stay blocked until the method ends, so the list is
    // refilled silently and is left with nothing selected.
    QSignalBlocker bloqueio(CB_Motivo);
    CB_Motivo->clear();
    QueryPtr motivos = ExecutaSql(
        QStringLiteral("select seq, item, informa_nd_original from dbo.motivos_oferecidos(:tipo, :grupo)"),
        {m_tipoMotivo, grupo});
    // The flag travels as item data, so CB_MotivoChange can read it without another query.
    for (; !motivos->eof(); motivos->next())
        CB_Motivo->addItem(motivos->fieldByName(QStringLiteral("item")).asString(),
                           motivos->fieldByName(QStringLiteral("informa_nd_original")).asString());
    CB_Motivo->setCurrentIndex(-1);
}

// The complementary note given for preselection brings the complement reason last recorded in
// its change log, when the note complements another one.
void TFLogAlteracao::preselecionaMotivoComplemento()
{
    if (m_ndPreselecao == 0)
        return;
    // The lateral join picks the newest logged change of this type that has a reason, the higher
    // id winning when times are equal. No row comes back when there is no such change or the note
    // has no origin note. The text is built as "description - number" so that it can equal a list
    // item.
    const QString item =
        ConsultaValor(QStringLiteral("select m.ds_motivo || ' - ' || m.seq from dbo.nota_despacho nd "
                                     "join lateral (select a.id_tp_motivo, a.id_motivo from dbo.nota_despacho_alteracoes a "
                                     "  where a.cod_grupoempresa = nd.cod_grupoempresa and a.numero_nd = nd.numero_nd "
                                     "    and a.id_tp_motivo = :tipo and a.id_motivo is not null "
                                     "  order by a.data_hora desc, a.id desc limit 1) a on true "
                                     "join dbo.motivos m on m.tp_motivo = a.id_tp_motivo and m.seq = a.id_motivo "
                                     "where nd.cod_grupoempresa = :grupo and nd.numero_nd = :nd "
                                     "and nd.num_nd_origem is not null"),
                      {m_tipoMotivo, m_grupoEmpresa >= 0 ? m_grupoEmpresa : GrupoEmpresaLogado, m_ndPreselecao})
            .toString();
    // findText compares the whole text, so a reason that is not in the list gives -1 and nothing
    // is selected.
    const int indice = CB_Motivo->findText(item);
    if (indice >= 0)
        CB_Motivo->setCurrentIndex(indice);
}

void TFLogAlteracao::mostraNdOriginal(bool visivel)
{
    for (QWidget* controle : {static_cast<QWidget*>(Lbl_GrupoND), static_cast<QWidget*>(Edt_GrupoND),
                              static_cast<QWidget*>(Lbl_NumeroND), static_cast<QWidget*>(Edt_NumeroND)})
        controle->setVisible(visivel);
}

void TFLogAlteracao::CB_MotivoChange()
{
    // For other types the note fields stay as CriaLogAlteracao set them, whatever reason is
    // chosen.
    if (m_tipoMotivo != TipoNdComplemento || CB_Motivo->currentIndex() < 0)
        return;
    const bool pedeNd = CB_Motivo->currentData().toString() == QLatin1String("S");
    mostraNdOriginal(pedeNd);
    // Hidden fields must not carry a note into the save: Btn_OKClick turns empty text into null,
    // while "0" would be sent as zero.
    if (!pedeNd) {
        Edt_GrupoND->clear();
        Edt_NumeroND->clear();
    }
}

void TFLogAlteracao::Btn_OKClick()
{
    // isHidden tells whether the field itself was hidden; isVisible would also be false whenever
    // the dialog is not on screen.
    const bool ndVisivel = !Edt_NumeroND->isHidden();
    if (ndVisivel && (Edt_NumeroND->text().trimmed().isEmpty() || Edt_GrupoND->text().trimmed().isEmpty())) {
        MensagemSistema(this, QStringLiteral("Por favor informe o Número e o Grupo da ND!"), MB_ICONINFORMATION);
        return;
    }
    if (CB_Motivo->currentIndex() < 0 || CB_Motivo->currentText().isEmpty()) {
        MensagemSistema(this, QStringLiteral("Por favor informe o Tipo da Alteração!"), MB_ICONINFORMATION);
        return;
    }
    const QString textoNd = Edt_NumeroND->text().trimmed();
    const QString textoGrupo = Edt_GrupoND->text().trimmed();
    const std::optional<int> motivo = NumeroDoMotivo(CB_Motivo->currentText());
    if (!motivo)
        return;
    const QString observacao = Memo_Observacao->toPlainText().trimmed().left(TamanhoObservacao);
    const QVariant nulo;
    // The session tables are prepared before the write that relies on them;
    // SolicitaMotivoAlteracao keeps the same order for its read.
    CriaTabelasSessaoPrincipal();
    ExecutaSql(QStringLiteral("select dbo.gravamotivosessao(:observacao, :motivo, :tipo, :nd, :grupo)"),
               {observacao, *motivo, m_tipoMotivo, textoNd.isEmpty() ? nulo : QVariant(textoNd.toInt()),
                textoGrupo.isEmpty() ? nulo : QVariant(textoGrupo.toInt())});

    RetornoPesquisa6 = textoNd.isEmpty() ? QStringLiteral("NÃO INFORMA ND ORIGINAL") : QStringLiteral("ND INFORMADA");
    UltimoTipoMotivo = m_tipoMotivo;
    UltimoMotivo = *motivo;
    UltimaObservacaoMotivo = observacao;
    RetornoPesquisa5 = CB_Motivo->currentText();
    MotivoConfirmado = true;
    // Set only here, after the checks, so an early return leaves the dialog locked open.
    m_podeFechar = true;
    done(QDialog::Accepted);
}

void TFLogAlteracao::Btn_CancelarClick()
{
    // The session table is not touched, so a reason stored by an earlier dialog stays there;
    // callers have to look at MotivoConfirmado or the emptied RetornoPesquisa5.
    MotivoConfirmado = false;
    RetornoPesquisa5.clear();
    m_podeFechar = true;
    done(QDialog::Rejected);
}

void TFLogAlteracao::SB_CadMotivoClick()
{
    // The dialog takes no input while the call runs. The reload afterwards shows changes made to
    // the reasons but drops the selection, so a reason must be chosen again.
    setEnabled(false);
    AbreFormularioPorNome(QStringLiteral("TFCadMotivo"), true);
    setEnabled(true);
    CarregaMotivos();
}

// Only OK and Cancelar close the dialog.
void TFLogAlteracao::reject()
{
    // Escape reaches a QDialog through reject, so it has no effect until m_podeFechar is set.
    if (m_podeFechar)
        korv::ui::DialogForm::reject();
}

void TFLogAlteracao::closeEvent(QCloseEvent* event)
{
    // Close requests from the window system arrive here and have to be refused separately.
    if (!m_podeFechar) {
        event->ignore();
        return;
    }
    korv::ui::DialogForm::closeEvent(event);
}

void TFLogAlteracao::showEvent(QShowEvent* event)
{
    setTopMost();
    korv::ui::DialogForm::showEvent(event);
}

QString SolicitaMotivoAlteracao(int tipoMotivo, int indice, const QVector<bool>& jaPedidos)
{
    // The range tests come first so that jaPedidos is not read outside its bounds; with the
    // default empty list, index 0 fails the size test and the dialog is shown. With {true, false},
    // index 0 skips it and index 1 shows it. Only the type is given, so Cancel stays hidden.
    if (indice < 0 || indice >= jaPedidos.size() || !jaPedidos[indice])
        TFLogAlteracao::CriaLogAlteracao(nullptr, {.tipoMotivo = tipoMotivo});
    CriaTabelasSessaoPrincipal();
    // The stored name is compared, ignoring case, with the first ten characters of the logged
    // user's name.
    return ConsultaValor(QStringLiteral("select u.observacao from pg_temp.usuario u where upper(u.nome) = "
                                        "upper(left(:userKorv, 10))"),
                         {UsuarioLogado})
        .toString();
}

void CopiaMotivoParaConexao(korv::db::Connection* destino)
{
    korv::db::Connection* principal = FDMDataBase->ADODatabase;
    if (!destino || destino == principal)
        return;
    // pg_temp is private to each database connection, so the other one cannot read this table; the
    // values are fetched here and bound over there.
    const QString motivo = QStringLiteral("select %1 from pg_temp.usuario limit 1");
    const QVariantList valores{principal->queryValue(motivo.arg(QStringLiteral("observacao"))),
                               principal->queryValue(motivo.arg(QStringLiteral("id_motivo"))),
                               principal->queryValue(motivo.arg(QStringLiteral("id_tp_motivo")))};
    CriaTabelasSessao(destino);
    // The two nulls stand in the places of the note number and its group, which are not carried
    // over.
    destino->queryValue(QStringLiteral("select dbo.gravamotivosessao(:observacao, :id, :tipo, null, null)"), valores);
}
