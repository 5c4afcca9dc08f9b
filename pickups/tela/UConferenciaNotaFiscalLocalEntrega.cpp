/*
 * Lets the user edit the delivery place of the NF being checked in, then hands it back to the
 * check-in screen and saves it. CarregaLocalEntrega has to run before the dialog is used: it
 * copies the place into the fields and keeps the screen that done later writes to. In between, the
 * tax id, the client and city searches and the CEP lookup fill the fields. The city code has no
 * field of its own, so it travels in m_codCidade, which each of those paths sets along with the
 * city name.
 */
#include "pickups/tela/UConferenciaNotaFiscalLocalEntrega.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoesPesquisa.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UValidaDocumento.h"
#include "forms/UFuncoesTela.h"
#include "pickups/tela/UConferenciaNotaFiscal.h"
#include "pickups/tela/UFuncoesArmazem.h"
#include "platform/db/Field.h"

TFConferenciaNotaFiscalLocalEntrega::TFConferenciaNotaFiscalLocalEntrega(QWidget* parent)
    : korv::ui::DialogForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FConferenciaNotaFiscalLocalEntrega"));
    setWindowTitle(QStringLiteral("Local para Entrega"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* grade = new QGridLayout(this);
    auto botao = [this](const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(texto);
        b->setToolTip(dica);
        return b;
    };
    edtCNPJ = campoArmazem(this, "edtCNPJ", 140);
    edtIE = campoArmazem(this, "edtIE", 140);
    edtLocalEntrega = campoArmazem(this, "edtLocalEntrega");
    edtLog = campoArmazem(this, "edtLog", 60);
    edtEndereco = campoArmazem(this, "edtEndereco");
    edtNR = campoArmazem(this, "edtNR", 60);
    edtCompl = campoArmazem(this, "edtCompl", 140);
    edtBairro = campoArmazem(this, "edtBairro", 140);
    EdtUF = campoArmazem(this, "EdtUF", 40);
    EdtCidade = campoArmazem(this, "EdtCidade", 0, true);
    edtCEP = campoArmazem(this, "edtCEP", 90);
    edtFone = campoArmazem(this, "edtFone", 140);
    SB_PesqClienteEnt = botao("SB_PesqClienteEnt", QStringLiteral("..."), QStringLiteral("Pesquisar Cliente"));
    sb_PesqCidadeEnt = botao("sb_PesqCidadeEnt", QStringLiteral("..."), QStringLiteral("Pesquisar Cidade"));
    BtnCEP = botao("BtnCEP", QStringLiteral("CEP"), QStringLiteral("Pesquisar Endereço"));
    SB_LimpaEntrega = botao("SB_LimpaEntrega", QStringLiteral("Limpar"), QStringLiteral("Limpa Cidade Selecionada"));
    MaiusculasAoDigitar(EdtUF);
    int linha = 0;
    // Puts one labelled row in the grid and moves linha on, so the order of the calls below is the
    // order on screen. Column 2 stays empty for rows without a button.
    auto poe = [&](const QString& rotulo, QWidget* campo, QWidget* extra = nullptr) {
        grade->addWidget(new QLabel(rotulo, this), linha, 0);
        grade->addWidget(campo, linha, 1);
        if (extra)
            grade->addWidget(extra, linha, 2);
        ++linha;
    };
    poe(QStringLiteral("[ CNPJ - CPF ]"), edtCNPJ, SB_PesqClienteEnt);
    poe(QStringLiteral("Insc.Estadual"), edtIE);
    poe(QStringLiteral("Local de Entrega"), edtLocalEntrega);
    poe(QStringLiteral("Logr."), edtLog);
    poe(QStringLiteral("Endereço"), edtEndereco);
    poe(QStringLiteral("Nr."), edtNR);
    poe(QStringLiteral("Compl."), edtCompl);
    poe(QStringLiteral("Bairro"), edtBairro);
    poe(QStringLiteral("UF"), EdtUF);
    poe(QStringLiteral("Cidade"), EdtCidade, sb_PesqCidadeEnt);
    poe(QStringLiteral("CEP"), edtCEP, BtnCEP);
    poe(QStringLiteral("Telefone"), edtFone, SB_LimpaEntrega);
    AoSair(edtCNPJ, this, [this] { edtCNPJExit(); });
    // textEdited fires only for the user's typing, not for setText, so loading a place does not
    // forget its tax id. Typing does, even when the same number is typed again, and the next exit
    // queries the client once more.
    connect(edtCNPJ, &QLineEdit::textEdited, this, [this] { m_cnpjPreenchido.clear(); });
    AoClicar(SB_PesqClienteEnt, this, [this] { SB_PesqClienteEntClick(); });
    AoClicar(sb_PesqCidadeEnt, this, [this] { sb_PesqCidadeEntClick(); });
    AoClicar(BtnCEP, this, [this] { BtnCEPClick(); });
    AoClicar(SB_LimpaEntrega, this, [this] { SB_LimpaEntregaClick(); });
}

void TFConferenciaNotaFiscalLocalEntrega::CarregaLocalEntrega(TFConferenciaNotaFiscal* conferencia)
{
    m_conferencia = conferencia;
    const LocalEntregaNF l = conferencia->LeLocalEntrega();
    edtCNPJ->setText(l.cnpjCpf);
    edtIE->setText(l.inscEstadual);
    edtLocalEntrega->setText(l.nome);
    edtLog->setText(l.logradouro);
    edtEndereco->setText(l.endereco);
    edtNR->setText(l.numero);
    edtCompl->setText(l.complemento);
    edtBairro->setText(l.bairro);
    EdtUF->setText(l.uf);
    EdtCidade->setText(l.cidade);
    edtCEP->setText(l.cep);
    edtFone->setText(l.fone);
    m_codCidade = l.codCidade;
    // The loaded tax id counts as already filled, so merely passing through the field does not
    // replace the stored place with the client's own address.
    m_cnpjPreenchido = l.cnpjCpf.trimmed();
}

LocalEntregaNF TFConferenciaNotaFiscalLocalEntrega::Local() const
{
    // The values are matched to LocalEntregaNF by position. Here the city comes before the UF, the
    // reverse of the screen order, and swapping two strings would still compile.
    return {edtCNPJ->text().trimmed(), edtIE->text().trimmed(), edtLocalEntrega->text().trimmed(),
            edtLog->text().trimmed(),  edtEndereco->text().trimmed(), edtNR->text().trimmed(),
            edtCompl->text().trimmed(), edtBairro->text().trimmed(), EdtCidade->text().trimmed(),
            EdtUF->text().trimmed(),   edtCEP->text().trimmed(), edtFone->text().trimmed(), m_codCidade};
}

void TFConferenciaNotaFiscalLocalEntrega::edtCNPJExit()
{
    const QString cnpj = edtCNPJ->text().trimmed();
    // The client fills the place once per tax id: a second leaving keeps what was typed since.
    if (cnpj.isEmpty() || cnpj == m_cnpjPreenchido)
        return;
    QueryPtr c = ExecutaSql(QStringLiteral("select * from dbo.stored_fk_cliente_comp(:cnpj)"), {cnpj});
    // For an unknown client the fields stay as they are and the tax id is not remembered, so the
    // next exit asks again.
    if (c->fieldByName(QStringLiteral("retorna")).asString() == QStringLiteral("NÃO"))
        return;
    m_cnpjPreenchido = cnpj;
    auto campo = [&](const char* nome) { return c->fieldByName(QString::fromLatin1(nome)).asString(); };
    // Only the first 40 characters of the name are kept, and 6 of the street type below: "AVENIDA"
    // becomes "AVENID".
    edtLocalEntrega->setText(campo("retnome").left(40));
    edtIE->setText(campo("retinsc_estadual"));
    edtLog->setText(campo("retendlog").left(6));
    edtEndereco->setText(campo("retendereco"));
    edtNR->setText(campo("retendnr"));
    edtCompl->setText(campo("retendcompl"));
    edtBairro->setText(campo("retbairro"));
    EdtCidade->setText(campo("retcidade"));
    EdtUF->setText(campo("retestado"));
    edtCEP->setText(campo("retcep"));
    // Takes the first phone that is neither null nor empty: with null, "" and "3333-0000" the
    // third one is shown. If none has a value, the field is emptied.
    QString fone;
    for (const char* f : {"rettelefone1", "rettelefone2", "rettelefone3"})
        if (fone.isEmpty() && !c->fieldByName(QString::fromLatin1(f)).isNull())
            fone = campo(f);
    edtFone->setText(fone);
    // The code is looked up from the client's city and state; coalesce turns a city that is not
    // found into 0.
    m_codCidade = ExecutaSql(QStringLiteral("select coalesce(dbo.getcidade(:c, :u), 0)"), {campo("retcidade"), campo("retestado")})
                      ->field(0)
                      .asInteger();
}

void TFConferenciaNotaFiscalLocalEntrega::SB_PesqClienteEntClick()
{
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
    if (cnpj.trimmed().isEmpty())
        return;
    edtCNPJ->setText(cnpj.trimmed());
    // setText does not emit textEdited, so the remembered tax id is cleared by hand. Otherwise
    // choosing the same client again would fill nothing.
    m_cnpjPreenchido.clear();
    edtCNPJExit();
}

void TFConferenciaNotaFiscalLocalEntrega::sb_PesqCidadeEntClick()
{
    QString codigo;
    {
        // The inner block limits the state restriction to this one search; doEstado is destroyed
        // before the result is examined.
        RestringePesquisa doEstado(QStringLiteral("SIG_ESTADO"), EdtUF->text().trimmed());
        codigo = AbrePesquisa(QStringLiteral("TFPesqSimplesCidade"));
    }
    // toInt gives 0 for empty or non-numeric text, so a search without a choice keeps the current
    // city.
    if (codigo.toInt() <= 0)
        return;
    m_codCidade = codigo.toInt();
    EdtCidade->setText(RetornoPesquisa2);
    EdtUF->setText(RetornoPesquisa3);
}

void TFConferenciaNotaFiscalLocalEntrega::BtnCEPClick()
{
    EnderecoCEP endereco;
    // A failed lookup changes nothing. A successful one leaves number, complement and phone as
    // typed.
    if (!BuscaCEP(edtCEP->text(), endereco))
        return;
    edtLog->setText(endereco.logAbrev.left(6));
    edtEndereco->setText(endereco.endereco);
    edtBairro->setText(endereco.bairro);
    EdtCidade->setText(endereco.cidade);
    EdtUF->setText(endereco.uf);
    m_codCidade = endereco.codCidade;
}

void TFConferenciaNotaFiscalLocalEntrega::SB_LimpaEntregaClick()
{
    for (QLineEdit* e : {edtCNPJ, edtIE, edtLocalEntrega, edtLog, edtEndereco, edtNR, edtCompl, edtBairro, EdtUF,
                         EdtCidade, edtCEP, edtFone})
        e->clear();
    // The code must go with the name, or the emptied place would still carry the old city.
    m_codCidade = 0;
    m_cnpjPreenchido.clear();
}

void TFConferenciaNotaFiscalLocalEntrega::done(int resultado)
{
    // However the dialog is closed, the place goes back and is saved with the current NF.
    if (!m_fechado && m_conferencia) {
        // Set before the save, so that a done reached again while GravarClick runs does not save a
        // second time.
        m_fechado = true;
        // The place is handed over before GravarClick, which runs on the check-in screen and not
        // on this dialog's fields.
        m_conferencia->DefineLocalEntrega(Local());
        ExecutaAcao(m_conferencia, [this] { m_conferencia->GravarClick(); });
    }
    korv::ui::DialogForm::done(resultado);
}
