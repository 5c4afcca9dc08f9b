-- The weight-band tariff models that a surcharge validity points to instead of typing a value:
-- the toll ("pedagio"), the kilometre run ("km_rodado") and the unproductive pick-up
-- ("coleta_improdutiva"). The three have one shape, written once below for each member:
--   dbo.tarifa_<member>_modelo (mod_<member> code, given on insert; descricao)
--   dbo.tarifa_<member>_peso   (mod_<member>, sequencia, peso_ini, peso_fim, valor)
-- A model's bands go with it when it is deleted; a model that a surcharge validity still names
-- cannot be deleted.
--
-- The freight calculation reads a model as: the band of a weight is the one with
-- peso_ini <= weight <= peso_fim (the lowest when two bands meet at a limit); its `valor` is the
-- charge. The record procedures keep the bands of a model from overlapping.
do $$
declare
  membro text;
begin
  foreach membro in array array['pedagio', 'km_rodado', 'coleta_improdutiva'] loop
    execute format($t$
      create table dbo.%1$I (
        %3$I       serial primary key,
        descricao  varchar(255) not null
      );
      create table dbo.%2$I (
        %3$I       integer not null references dbo.%1$I on delete cascade,
        sequencia  integer not null,
        peso_ini   numeric(19,4) not null,
        peso_fim   numeric(19,4) not null,
        valor      numeric(19,4) not null default 0,
        primary key (%3$I, sequencia),
        constraint %4$I check (peso_ini >= 0 and peso_ini <= peso_fim)
      );
      $t$, 'tarifa_' || membro || '_modelo', 'tarifa_' || membro || '_peso', 'mod_' || membro,
      'tarifa_' || membro || '_peso_ordem');
  end loop;
end;
$$;

-- The unproductive pick-up model also prices each vehicle classification.
create table dbo.tarifa_coleta_improdutiva_classificacao_veiculo (
  mod_coleta_improdutiva     integer not null references dbo.tarifa_coleta_improdutiva_modelo on delete cascade,
  sig_veiculo_classificacao  varchar(5) not null,
  valor                      numeric(19,4) not null default 0,
  primary key (mod_coleta_improdutiva, sig_veiculo_classificacao)
);

select dbo.indexa_pesquisa('dbo.tarifa_pedagio_modelo', 'descricao');
select dbo.indexa_pesquisa('dbo.tarifa_km_rodado_modelo', 'descricao');
select dbo.indexa_pesquisa('dbo.tarifa_coleta_improdutiva_modelo', 'descricao');

comment on table dbo.tarifa_pedagio_modelo is 'Modelo de Taxa de Pedágio';
comment on table dbo.tarifa_km_rodado_modelo is 'Modelo de Taxa de KM Rodado';
comment on table dbo.tarifa_coleta_improdutiva_modelo is 'Modelo de Taxa de Coleta Improdutiva';
comment on table dbo.tarifa_pedagio_peso is 'Faixa de Peso de Pedágio';
comment on table dbo.tarifa_km_rodado_peso is 'Faixa de Peso de KM Rodado';
comment on table dbo.tarifa_coleta_improdutiva_peso is 'Faixa de Peso de Coleta Improdutiva';
comment on table dbo.tarifa_coleta_improdutiva_classificacao_veiculo is
  'Coleta Improdutiva por Classificação de Veículo';
comment on column dbo.tarifa_pedagio_modelo.descricao is 'Descrição';
comment on column dbo.tarifa_km_rodado_modelo.descricao is 'Descrição';
comment on column dbo.tarifa_coleta_improdutiva_modelo.descricao is 'Descrição';
comment on constraint tarifa_pedagio_peso_ordem on dbo.tarifa_pedagio_peso is
  'O Peso Inicial não pode ser negativo nem maior que o Peso Final.';
comment on constraint tarifa_km_rodado_peso_ordem on dbo.tarifa_km_rodado_peso is
  'O Peso Inicial não pode ser negativo nem maior que o Peso Final.';
comment on constraint tarifa_coleta_improdutiva_peso_ordem on dbo.tarifa_coleta_improdutiva_peso is
  'O Peso Inicial não pode ser negativo nem maior que o Peso Final.';
