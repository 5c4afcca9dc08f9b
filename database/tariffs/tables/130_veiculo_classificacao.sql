-- Vehicle classes ("VUC", "TRUCK" ...): the kinds of vehicle that road tariff bands, surcharge
-- validities and unproductive pick-up models are priced by. The code is kept in capitals.
create table dbo.veiculo_classificacao (
  sig_veiculo_classificacao  varchar(5) primary key,
  ds_veiculo_classificacao   varchar(50) not null,
  constraint veiculo_classificacao_sigla
    check (sig_veiculo_classificacao = upper(btrim(sig_veiculo_classificacao)) and sig_veiculo_classificacao <> '')
);
select dbo.indexa_pesquisa('dbo.veiculo_classificacao', 'sig_veiculo_classificacao');

comment on table dbo.veiculo_classificacao is 'Classificação de Veículo';
comment on column dbo.veiculo_classificacao.sig_veiculo_classificacao is 'Classificação do Veículo';
comment on column dbo.veiculo_classificacao.ds_veiculo_classificacao is 'Descrição';
comment on constraint veiculo_classificacao_sigla on dbo.veiculo_classificacao is
  'Informe a Classificação do Veículo em letras maiúsculas.';
