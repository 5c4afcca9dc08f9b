/*
 * Confirms and carries out the payment of an agent's commission for one period. The constructor
 * copies the period from the current row of one of the movement's views, and GravarClick later
 * reads it back from the two disabled edits. GravarClick checks the period and its balance, asks
 * the user, fills a Pagamento and passes it to the movement's model, then has the movement close
 * its views. The flag m_outrosLancamentos decides which view is the source and whether the
 * released period must be located first.
 */
#include "payables/tela/UDadosPagamentoComissaoAgente.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "payables/tela/UCadMovimentoComissao.h"
#include "payables/tela/UTelasPagar.h"
#include "platform/db/Value.h"
#include "platform/ui/DialogHost.h"

namespace {

// Used both to fill the period edits and to parse them back, so the two directions must keep the
// same format.
const QString kFormatoDataPagamento = QStringLiteral("dd/MM/yyyy");

// Gives an empty text when the view is closed or empty, the field is missing or its value is null.
// The period edit then stays blank, which GravarClick refuses.
QString dataDaLinha(const korv::db::Dataset* visao, const char* campo)
{
    if (!visao->isActive() || visao->isEmpty())
        return {};
    const korv::db::Field* f = visao->findField(QLatin1String(campo));
    return f && !f->isNull() ? f->asDateTime().toString(kFormatoDataPagamento) : QString();
}

}  // namespace

TFDadosPagamentoComissaoAgente::TFDadosPagamentoComissaoAgente(TFCadMovimentoComissao* movimento, bool outrosLancamentos)
    : korv::ui::DialogForm(movimento), m_movimento(movimento), m_outrosLancamentos(outrosLancamentos)
{
    setObjectName(QStringLiteral("FDadosPagamentoComissaoAgente"));
    setWindowTitle(QStringLiteral("Dados para Pagamento de Comissão de Agente"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    montaTela();
    // The movement is dereferenced here and kept as a plain pointer, so it must not be null and
    // must outlive the dialog.
    const korv::db::Dataset* origem = outrosLancamentos ? movimento->Visoes().Lancamentos : movimento->Visoes().Liberado;
    MaskPeriodoInicio->setText(dataDaLinha(origem, "PERIODO_INICIAL"));
    MaskPeriodoFinal->setText(dataDaLinha(origem, "PERIODO_FINAL"));
}

void TFDadosPagamentoComissaoAgente::montaTela()
{
    auto* layout = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    EdtDescricao = new QLineEdit(this);
    EdtDescricao->setObjectName(QStringLiteral("EdtDescricao"));
    EdtDescricao->setMaxLength(20);
    // textEdited fires only for the user's typing, so the setText inside does not call this again.
    // setText sends the cursor to the end, so its position is saved and put back; without that,
    // typing in the middle of the text would jump.
    connect(EdtDescricao, &QLineEdit::textEdited, this, [this](const QString& texto) {
        const int cursor = EdtDescricao->cursorPosition();
        EdtDescricao->setText(texto.toUpper());
        EdtDescricao->setCursorPosition(cursor);
    });
    MaskPeriodoInicio = new korv::ui::MaskEdit(MascaraDataPagar, this);
    MaskPeriodoInicio->setObjectName(QStringLiteral("MaskPeriodoInicio"));
    MaskPeriodoFinal = new korv::ui::MaskEdit(MascaraDataPagar, this);
    MaskPeriodoFinal->setObjectName(QStringLiteral("MaskPeriodoFinal"));
    // The period can only be the one of the source row; the user fills in the description and the
    // payment date.
    MaskPeriodoInicio->setEnabled(false);
    MaskPeriodoFinal->setEnabled(false);
    MaskPagarEm = new korv::ui::MaskEdit(MascaraDataPagar, this);
    MaskPagarEm->setObjectName(QStringLiteral("MaskPagarEm"));
    grade->addWidget(new QLabel(QStringLiteral("Descrição do Pagamento"), this), 0, 0);
    grade->addWidget(EdtDescricao, 0, 1, 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Período analisado"), this), 1, 0);
    grade->addWidget(MaskPeriodoInicio, 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("a"), this), 1, 2);
    grade->addWidget(MaskPeriodoFinal, 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Pagar em"), this), 2, 0);
    grade->addWidget(MaskPagarEm, 2, 1);
    layout->addLayout(grade);

    EdtSubstituirValor = new QLineEdit(this);
    EdtSubstituirValor->setObjectName(QStringLiteral("EdtSubstituirValor"));
    EdtDesconto = new QLineEdit(this);
    EdtDesconto->setObjectName(QStringLiteral("EdtDesconto"));
    EdtMotivoDesconto = new QLineEdit(this);
    EdtMotivoDesconto->setObjectName(QStringLiteral("EdtMotivoDesconto"));
    CkPendencia = new QCheckBox(QStringLiteral("Pendência"), this);
    CkPendencia->setObjectName(QStringLiteral("CkPendencia"));
    // These edits take part in GravarClick even though their panel is hidden, so they must exist:
    // left untouched, they give an empty reason, a zero discount and no pending mark.
    auto* ocultos = new QWidget(this);
    ocultos->setObjectName(QStringLiteral("PnlOcultos"));
    auto* grade2 = new QGridLayout(ocultos);
    grade2->addWidget(new QLabel(QStringLiteral("Substituir Valor"), ocultos), 0, 0);
    grade2->addWidget(EdtSubstituirValor, 0, 1);
    grade2->addWidget(new QLabel(QStringLiteral("Desconto"), ocultos), 1, 0);
    grade2->addWidget(EdtDesconto, 1, 1);
    grade2->addWidget(new QLabel(QStringLiteral("Motivo do Desconto "), ocultos), 2, 0);
    grade2->addWidget(EdtMotivoDesconto, 2, 1);
    grade2->addWidget(CkPendencia, 3, 1);
    layout->addWidget(ocultos);
    ocultos->hide();

    auto* botoes = new QHBoxLayout;
    Gravar = new QPushButton(QStringLiteral("&Gravar"), this);
    Gravar->setObjectName(QStringLiteral("Gravar"));
    Sair = new QPushButton(QStringLiteral("&Sair"), this);
    Sair->setObjectName(QStringLiteral("Sair"));
    botoes->addStretch(1);
    botoes->addWidget(Gravar);
    botoes->addWidget(Sair);
    layout->addLayout(botoes);
    // The runtime_error thrown by GravarClick for a bad date or value ends here: it is shown, and
    // the dialog stays open for correction.
    AoClicar(Gravar, this, [this] {
        try {
            GravarClick();
        } catch (const std::exception& erro) {
            TrataExcecao(this, erro);
        }
    });
    AoClicar(Sair, this, [this] { reject(); });
}

void TFDadosPagamentoComissaoAgente::GravarClick()
{
    TMovimentoComissao& movimento = m_movimento->Movimento();
    const QString inicio = MaskPeriodoInicio->text();
    const QString fim = MaskPeriodoFinal->text();
    if (DataEmBrancoMascara(MaskPeriodoInicio) || DataEmBrancoMascara(MaskPeriodoFinal)) {
        MensagemSistema(this, QStringLiteral("Informe o Período."), MB_ICONINFORMATION);
        reject();
        return;
    }
    // The comparison is strict, so only a balance below the default Currency is refused. This path
    // returns without reject(), so the dialog stays open.
    if (movimento.SaldoPagamento(inicio, fim) < korv::db::Currency()) {
        MensagemSistema(this, QStringLiteral("O desconto não pode ser maior do que o valor total a ser pago no período informado!"),
                        MB_ICONINFORMATION);
        return;
    }
    const QDate de = QDate::fromString(inicio, kFormatoDataPagamento);
    const QDate ate = QDate::fromString(fim, kFormatoDataPagamento);
    if (!m_outrosLancamentos) {
        korv::db::Dataset* liberado = m_movimento->Visoes().Liberado;
        // The released view must still be open and hold a row with exactly this start and end. The
        // dates are compared as date-times at midnight: "05/01/2024" is searched as 5 January
        // 2024, 00:00. The other entries skip this check because their period comes from another
        // view.
        if (!liberado->isActive() ||
            !liberado->locate(QStringLiteral("PERIODO_INICIAL;PERIODO_FINAL"), {QDateTime(de, QTime(0, 0)), QDateTime(ate, QTime(0, 0))})) {
            MensagemSistema(this, QStringLiteral("O período informado não existe."), MB_ICONWARNING);
            reject();
            return;
        }
    }
    // Any answer other than yes closes the dialog before anything is changed or paid.
    if (MensagemSistema(this, QStringLiteral("Confirma Pagamento ?"), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        reject();
        return;
    }
    // Only a payment of released entries moves the movement screen to the paid period; for the
    // other entries its query and period fields are left as they are.
    if (!m_outrosLancamentos) {
        movimento.Qry_Movimento->close();
        m_movimento->PrevisaoPagamento = EdtSubstituirValor->text();
        m_movimento->MaskEdit_Inicio->setText(inicio);
        m_movimento->MaskEdit_Final->setText(fim);
    }
    // The hidden discount is normally blank; it becomes "0" so that the conversion below reads it
    // as no discount.
    if (EdtDesconto->text().trimmed().isEmpty())
        EdtDesconto->setText(QStringLiteral("0"));
    // An incomplete or impossible date, such as 31/02/2024, gives an invalid QDate and stops the
    // payment before Pagar.
    const QDate pagarEm = QDate::fromString(MaskPagarEm->text(), kFormatoDataPagamento);
    if (!pagarEm.isValid())
        throw std::runtime_error(QStringLiteral("'%1' não é uma data válida.").arg(MaskPagarEm->text()).toStdString());
    TMovimentoComissao::Pagamento pagamento;
    pagamento.inicio = de;
    pagamento.fim = ate;
    // Converted again because the handler on the edit only sees typed text, not text set by code.
    pagamento.descricao = EdtDescricao->text().toUpper();
    // fromText returns no value for text it cannot convert, so the result must be tested before it
    // is dereferenced.
    const auto desconto = korv::db::Currency::fromText(EdtDesconto->text());
    if (!desconto)
        throw std::runtime_error(QStringLiteral("'%1' não é um valor válido.").arg(EdtDesconto->text()).toStdString());
    pagamento.desconto = *desconto;
    pagamento.motivoDesconto = EdtMotivoDesconto->text();
    pagamento.dataPagamento = pagarEm;
    pagamento.pendencia = CkPendencia->isChecked();
    pagamento.outrosLancamentos = m_outrosLancamentos;
    // The order matters: if Pagar throws, the views are not closed and the dialog is not accepted,
    // so a failed payment never looks like a finished one.
    movimento.Pagar(pagamento);
    m_movimento->FechaVisoesAposPagamento();
    accept();
}

void TFDadosPagamentoComissaoAgente::Mostra(TFCadMovimentoComissao* movimento, bool outrosLancamentos)
{
    // The dialog lives on the stack and is destroyed when exec returns; its result is not passed
    // on to the caller.
    TFDadosPagamentoComissaoAgente dialogo(movimento, outrosLancamentos);
    korv::ui::DialogHost::exec(dialogo);
}
