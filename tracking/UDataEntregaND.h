#pragma once

// "Data Entrega ND": records that one dispatch note was delivered (date and time, receiver,
// identification, RG), which makes it "E" and ready to be billed. The database repeats every
// check when it writes the delivery (STORED_ATUALIZA_NOTA_DESPACHO_DATA_ENTREGA); the screen's
// own checks only answer the clerk early with the desk's messages.
//
// Objects: Edt_Empresa, SB_PesqGrupoEmpresa, Edt_Numero_ND, EdtMot, DataEntrega, Recebedor,
// Identificacao, RG, Atualizar, Sair.

#include <QDateTime>

#include "platform/ui/Screen.h"

class QAbstractButton;
class QLineEdit;
class QPushButton;

class TFDataEntregaND : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFDataEntregaND(QWidget* parent = nullptr);

    void SB_PesqGrupoEmpresaClick();
    void Edt_EmpresaExit();
    void Edt_Numero_NDExit();
    void AtualizarClick();
    void SairClick();

    // The proof-of-delivery page of the note on the forwarder's public site (Korvelta.ini
    // section "WEB", key "SITE_PUBLICO"; the maker's server when not set).
    static QString EnderecoComprovante(const QString& sessao, const QString& grupo, const QString& nd);

    QLineEdit* Edt_Empresa;
    QAbstractButton* SB_PesqGrupoEmpresa;
    QLineEdit* Edt_Numero_ND;
    QLineEdit* EdtMot;
    QLineEdit* DataEntrega;
    QLineEdit* Recebedor;
    QLineEdit* Identificacao;
    QLineEdit* RG;
    QPushButton* Atualizar;
    QPushButton* Sair;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // What the last load of a note found (the save compares with its issue date).
    struct EstadoND {
        int grupo = 0;
        int numero = 0;
        QDateTime emissao;
    };

    void montaTela();
    bool dataVazia() const;
    void limpaND();
    void mostraMotorista(int grupo, int numero);
    bool possuiOcorrenciaAberta(int grupo, int numero) const;
    EstadoND m_estado;
};
