#pragma once

// The states (UF) that are exceptions to a client tariff model that takes the real weight as the
// taxed weight: one screen per tariff mode, opened modally from the model tab of the mode's tariff
// screen with the model's group sigla in RetornoPesquisa1 and its number in RetornoPesquisa2.

#include "forms/UCadModel.h"

class QLineEdit;

class TFCadTarModPesoRealExcecao : public TFCadModel {
    Q_OBJECT
public:
    struct Modo {
        QString classe;  // object name
        QString titulo;
        QString prefixo;  // the tariff tables' prefix ("taraerea" ...)
        QString nivel3;   // level names of the rights: "Tarifa" / nivel3
    };
    TFCadTarModPesoRealExcecao(const Modo& modo, QWidget* parent = nullptr);

    void IncluirClick() override;

    QLineEdit* Edt_GrupoCliente;
    QLineEdit* Edt_ModeloTarifa;

private:
    QString m_grupo;
    QString m_modelo;
};

class TFCadTarAereaModPesoRealExcecao : public TFCadTarModPesoRealExcecao {
    Q_OBJECT
public:
    explicit TFCadTarAereaModPesoRealExcecao(QWidget* parent = nullptr);
};

class TFCadTarRodModPesoRealExcecao : public TFCadTarModPesoRealExcecao {
    Q_OBJECT
public:
    explicit TFCadTarRodModPesoRealExcecao(QWidget* parent = nullptr);
};

class TFCadTarExpressaModPesoRealExcecao : public TFCadTarModPesoRealExcecao {
    Q_OBJECT
public:
    explicit TFCadTarExpressaModPesoRealExcecao(QWidget* parent = nullptr);
};

class TFCadTarCorreioModPesoRealExcecao : public TFCadTarModPesoRealExcecao {
    Q_OBJECT
public:
    explicit TFCadTarCorreioModPesoRealExcecao(QWidget* parent = nullptr);
};
