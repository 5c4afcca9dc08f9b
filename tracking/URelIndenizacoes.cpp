/*
 * Collects a period, the date it applies to, and a sender and a recipient side, then prints the
 * matching report to a window. The constructor builds both sides with one lambda and wires the
 * buttons; the search handlers fill the fields, and SB_CgcClick also keeps the sender's name for
 * the heading. On Imprimir, MontaRelatorio reads the fields, with Periodo turning the masked text
 * into two dates. No field is required: what is left blank goes to the report as an empty value.
 */
#include "tracking/URelIndenizacoes.h"

#include <QGridLayout>
#include <QRegularExpression>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/URelatorio.h"
#include "forms/UFuncoesTela.h"
#include "platform/report/Relatorio.h"

namespace {

// The object name set here is also the stem from which the constructor derives the names of the
// label and the search button.
QLineEdit* editRelatorio(QWidget* pai, const QString& nome, int tamanho)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setMaxLength(tamanho);
    return edit;
}

}  // namespace

TFRelIndenizacoes::TFRelIndenizacoes(QWidget* parent) : korv::ui::Form(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("FRelIndenizacoes"));
    setWindowTitle(QStringLiteral("Relatório de Indenizações"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* topo = new QGridLayout;
    EdtPeriodo = editRelatorio(this, QStringLiteral("EdtPeriodo"), 23);
    // Each 9 takes one digit, and the "_" after the semicolon marks a place not yet typed. The
    // full text has 23 characters: two dates of 10 and the 3 of " à ". The slashes and the "à"
    // belong to the field's text, which is why Periodo strips them.
    EdtPeriodo->setInputMask(QStringLiteral("99/99/9999 à 99/99/9999;_"));
    auto* filtro = new QGroupBox(QStringLiteral("Filtrar por: "), this);
    auto* f = new QHBoxLayout(filtro);
    RbEmissao = new QRadioButton(QStringLiteral("Data de Emissão"), filtro);
    RbEmissao->setObjectName(QStringLiteral("RbEmissao"));
    // Radio buttons with the same parent exclude each other, so with one checked from the start
    // exactly one filter applies, and MontaRelatorio needs to look at RbConclusao alone.
    RbEmissao->setChecked(true);
    RbConclusao = new QRadioButton(QStringLiteral("Data de Conclusão"), filtro);
    RbConclusao->setObjectName(QStringLiteral("RbConclusao"));
    f->addWidget(RbEmissao);
    f->addWidget(RbConclusao);
    topo->addWidget(CriaRotulo(this, QStringLiteral("LblPeriodo"), QStringLiteral("&Período")), 0, 0);
    topo->addWidget(EdtPeriodo, 1, 0);
    topo->addWidget(filtro, 0, 1, 2, 1);
    layout->addLayout(topo);

    // Builds one side of the form: a group box with the CNPJ, airport code and state fields and
    // two search buttons. The pointers come in by reference, so each call fills the form's own
    // members and the caller's button variables. Both calls must therefore run before the buttons
    // are connected.
    auto lado = [this](const QString& titulo, const QString& rotuloCnpj, QLineEdit*& cnpj, const QString& nomeCnpj,
                       const QString& rotuloSigla, QLineEdit*& sigla, const QString& nomeSigla, QLineEdit*& uf,
                       const QString& nomeUf, QAbstractButton*& botaoCnpj, QAbstractButton*& botaoSigla) {
        auto* grupo = new QGroupBox(titulo, this);
        auto* g = new QGridLayout(grupo);
        cnpj = editRelatorio(grupo, nomeCnpj, 14);
        sigla = editRelatorio(grupo, nomeSigla, 3);
        uf = editRelatorio(grupo, nomeUf, 2);
        MaiusculasAoDigitar(sigla);
        MaiusculasAoDigitar(uf);
        // mid(3) drops the "Edt" prefix, so "EdtCgc" gives "SB_Cgc" and "EdtOrigem" gives
        // "SB_Origem". A field name passed in must keep a prefix of three letters for this to
        // work.
        botaoCnpj = CriaBotaoPesquisa(grupo, QStringLiteral("SB_") + nomeCnpj.mid(3), QStringLiteral("Pesquisa de Cliente"));
        botaoSigla = CriaBotaoPesquisa(grupo, QStringLiteral("SB_") + nomeSigla.mid(3), QStringLiteral("Pesquisa de Sigla Aérea"));
        g->addWidget(CriaRotulo(grupo, QStringLiteral("Lbl") + nomeCnpj, rotuloCnpj), 0, 0);
        g->addWidget(cnpj, 1, 0);
        g->addWidget(botaoCnpj, 1, 1);
        g->addWidget(CriaRotulo(grupo, QStringLiteral("Lbl") + nomeSigla, rotuloSigla), 0, 2);
        g->addWidget(sigla, 1, 2);
        g->addWidget(botaoSigla, 1, 3);
        g->addWidget(CriaRotulo(grupo, QStringLiteral("Lbl") + nomeUf, QStringLiteral("&Estado")), 0, 4);
        g->addWidget(uf, 1, 4);
        return grupo;
    };
    QAbstractButton *sbCgc, *sbOrigem, *sbDest, *sbDestino;
    layout->addWidget(lado(QStringLiteral("Origem"), QStringLiteral("&Remetente"), EdtCgc, QStringLiteral("EdtCgc"),
                           QStringLiteral("&Origem"), EdtOrigem, QStringLiteral("EdtOrigem"), EdtUfOrigem,
                           QStringLiteral("EdtUfOrigem"), sbCgc, sbOrigem));
    layout->addWidget(lado(QStringLiteral("Destino"), QStringLiteral("&Destinatário"), EdtDest, QStringLiteral("EdtDest"),
                           QStringLiteral("&Destino"), EdtDestino, QStringLiteral("EdtDestino"), EdtUfDest,
                           QStringLiteral("EdtUfDest"), sbDest, sbDestino));
    CriaBotoesRelatorio(this, layout, Imprimir, Sair);

    AoClicar(sbCgc, this, [this] { SB_CgcClick(); });
    AoClicar(sbDest, this, [this] { SB_DestClick(); });
    AoClicar(sbOrigem, this, [this] { EdtOrigem->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesSiglaAerea"))); });
    AoClicar(sbDestino, this, [this] { EdtDestino->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesSiglaAerea"))); });
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
}

void TFRelIndenizacoes::SB_CgcClick()
{
    EdtCgc->setText(AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")).trimmed());
    // The name is taken right after the search, before another one can replace RetornoPesquisa2.
    // When the search leaves no CNPJ, the name is cleared too, so the heading does not keep the
    // earlier one.
    m_nomeRemetente = EdtCgc->text().isEmpty() ? QString() : RetornoPesquisa2;
}

void TFRelIndenizacoes::SB_DestClick()
{
    // No name is kept here, because the heading shows the sender and not the recipient.
    EdtDest->setText(AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")).trimmed());
}

QStringList TFRelIndenizacoes::Periodo() const
{
    QString digitos = EdtPeriodo->text();
    // Only the digits stay: "01/03/2024 à 31/03/2024" becomes "0103202431032024".
    digitos.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    // Two dates make 8 + 8 digits. With any other count, such as the 8 of a start date without an
    // end, the period counts as not given. The list still has two entries, so callers may read
    // both without checking its size. In the example above, positions 0, 2 and 4 give 01/03/2024
    // and positions 8, 10 and 12 give 31/03/2024.
    if (digitos.size() != 16)
        return {QString(), QString()};
    return {digitos.left(2) + u'/' + digitos.mid(2, 2) + u'/' + digitos.mid(4, 4),
            digitos.mid(8, 2) + u'/' + digitos.mid(10, 2) + u'/' + digitos.mid(12, 4)};
}

korv::report::Relatorio TFRelIndenizacoes::MontaRelatorio() const
{
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(QStringLiteral("R_OcorIndenizacao")));
    const QStringList periodo = Periodo();
    const QString cnpj = EdtCgc->text().trimmed();
    // "1" applies the period to the conclusion date, "0" to the issue date.
    relatorio.defineParametro(QStringLiteral("filtro"), RbConclusao->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    relatorio.defineParametro(QStringLiteral("dt_ini"), periodo[0]);
    relatorio.defineParametro(QStringLiteral("dt_fim"), periodo[1]);
    relatorio.defineParametro(QStringLiteral("cnpj_rem"), cnpj);
    relatorio.defineParametro(QStringLiteral("sigla_origem"), EdtOrigem->text().trimmed());
    relatorio.defineParametro(QStringLiteral("uf_rem"), EdtUfOrigem->text().trimmed());
    relatorio.defineParametro(QStringLiteral("cnpj_dest"), EdtDest->text().trimmed());
    relatorio.defineParametro(QStringLiteral("sigla_destino"), EdtDestino->text().trimmed());
    relatorio.defineParametro(QStringLiteral("uf_dest"), EdtUfDest->text().trimmed());
    // Each entry is a formula name, "=" and its text. A period of March 2024 gives
    // "periodo=Período de 01/03/2024 a 31/03/2024"; testing the first date is enough, because
    // Periodo fills both or neither.
    DefineFormulasCrystal(relatorio,
                          {QStringLiteral("cabecalho=RELAÇÃO DE OPERAÇÕES INDENIZADAS"),
                           periodo[0].isEmpty() ? QStringLiteral("periodo=Todos")
                                                : QStringLiteral("periodo=Período de ") + periodo[0] + QStringLiteral(" a ") + periodo[1],
                           cnpj.isEmpty() ? QStringLiteral("remetente=Todos")
                                          : QStringLiteral("remetente=") + cnpj + QStringLiteral(" - ") + m_nomeRemetente});
    return relatorio;
}

void TFRelIndenizacoes::ImprimirClick()
{
    ExecutaAcao(this, [this] {
        korv::report::Relatorio relatorio = MontaRelatorio();
        ExecutaCrystal(relatorio, SaidaRelatorio::Janela);
    });
}
