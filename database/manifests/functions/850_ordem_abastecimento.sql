-- Saves, reverses and answers the questions of the fuel order screen, chosen by tipo:
--   'I' inserts the order (the logged company group when none is given), 'A' changes it and 'C'
--   reverses it (estorno 'S'); a reversed order is refused by all three. retornagrupo and
--   retornanumero give the key back.
--   'K' gives in retornakm and retornadata the odometer and date of the plate's latest active
--   order by date (null when it has none).
--   'F' answers retorna 'S' when the company group, number and fuel type are registered, with
--   the key in retornagrupo and retornanumero; 'N' otherwise.
--   'S' answers retornaservico 'NAO' when the vehicle has a service (not 0) other than the one
--   given, 'SIM' otherwise.
-- Refusals are raised, so nothing is written.
create function dbo.stored_iae_ordem_abastecimento(
  tipo varchar(1), cod_grupoempresa integer, nr_ordem integer, local_abastecimento varchar(30),
  data_hora timestamp, cpf_motorista varchar(11), odometro integer, placa varchar(7), cod_combustivel integer,
  qtde_combustivel double precision, vl_combustivel numeric(19,4), outros varchar(15), vl_outros numeric(19,4),
  autorizacao varchar(25), usuario varchar(10), envio varchar(1), cupom_fiscal integer,
  cpf_proprietario varchar(11), cpf_abastecido_por varchar(11), cen_codigo integer, id_operacao integer,
  inout retorna varchar(1), inout retornanumero integer, inout retornagrupo integer, inout retornakm integer,
  inout retornadata timestamp, observacao varchar(255), inout retornaservico varchar(3), num_fatura integer,
  id_posto integer)
language plpgsql as $$
declare
  grupo integer := coalesce(stored_iae_ordem_abastecimento.cod_grupoempresa,
                            (select i.cod_grupoempresa from dbo.identidade_sessao() i));
  chapa varchar(7) := upper(btrim(stored_iae_ordem_abastecimento.placa));
  servico_veiculo integer;
  estornada varchar(1);
begin
  if tipo = 'K' then
    select o.odometro, o.data_hora into retornakm, retornadata
      from dbo.ordem_abastecimento o
     where o.placa = chapa and o.estorno = 'N'
     order by o.data_hora desc
     limit 1;
    return;
  end if;
  if tipo = 'F' then
    retorna := case when exists (select 1 from dbo.ordem_abastecimento o
                                  where o.cod_grupoempresa = grupo and o.nr_ordem = stored_iae_ordem_abastecimento.nr_ordem
                                    and o.cod_combustivel = stored_iae_ordem_abastecimento.cod_combustivel)
                    then 'S' else 'N' end;
    if retorna = 'S' then
      retornagrupo := grupo;
      retornanumero := stored_iae_ordem_abastecimento.nr_ordem;
    end if;
    return;
  end if;
  if tipo = 'S' then
    select coalesce(v.id_operacao, 0) into servico_veiculo from dbo.veiculo v where v.placa = chapa;
    retornaservico := case when coalesce(servico_veiculo, 0) = 0
                             or servico_veiculo = coalesce(stored_iae_ordem_abastecimento.id_operacao, 0)
                           then 'SIM' else 'NAO' end;
    return;
  end if;
  if tipo not in ('I', 'A', 'C') then
    raise exception 'Operação inválida: %.', tipo;
  end if;
  perform dbo.exige_usuario();

  if tipo <> 'I' then
    select o.estorno into estornada
      from dbo.ordem_abastecimento o
     where o.cod_grupoempresa = grupo and o.nr_ordem = stored_iae_ordem_abastecimento.nr_ordem
       and o.cod_combustivel = stored_iae_ordem_abastecimento.cod_combustivel
       for update;
    if not found then
      raise exception 'Ordem de Abastecimento não cadastrada.';
    end if;
    if estornada = 'S' then
      raise exception 'Ordem de Abastecimento Estornada. Não é possível alterá-la';
    end if;
  end if;
  retornagrupo := grupo;
  retornanumero := stored_iae_ordem_abastecimento.nr_ordem;

  if tipo = 'C' then
    update dbo.ordem_abastecimento o set estorno = 'S'
     where o.cod_grupoempresa = grupo and o.nr_ordem = stored_iae_ordem_abastecimento.nr_ordem
       and o.cod_combustivel = stored_iae_ordem_abastecimento.cod_combustivel;
    return;
  end if;

  if not exists (select 1 from dbo.veiculo v where v.placa = chapa) then
    raise exception 'Veículo não cadastrado.';
  end if;
  if not exists (select 1 from dbo.motorista m where m.cpf = btrim(stored_iae_ordem_abastecimento.cpf_motorista)) then
    raise exception 'Motorista não cadastrado.';
  end if;
  if nullif(btrim(cpf_abastecido_por), '') is not null
     and not exists (select 1 from dbo.motorista m where m.cpf = btrim(stored_iae_ordem_abastecimento.cpf_abastecido_por)) then
    raise exception 'Mantenedor não cadastrado.';
  end if;

  if tipo = 'I' then
    if exists (select 1 from dbo.ordem_abastecimento o
                where o.cod_grupoempresa = grupo and o.nr_ordem = stored_iae_ordem_abastecimento.nr_ordem
                  and o.cod_combustivel = stored_iae_ordem_abastecimento.cod_combustivel) then
      raise exception 'Ordem de Abastecimento já cadastrada';
    end if;
    insert into dbo.ordem_abastecimento (cod_grupoempresa, nr_ordem, cod_combustivel, local_abastecimento, data_hora,
        cpf_motorista, odometro, placa, qtde_combustivel, vl_combustivel, outros, vl_outros, autorizacao, estorno,
        usuario, envio, cupom_fiscal, observacao, cpf_proprietario, cpf_abastecido_por, cen_codigo, id_operacao,
        num_fatura, id_posto)
    values (grupo, stored_iae_ordem_abastecimento.nr_ordem, stored_iae_ordem_abastecimento.cod_combustivel,
        stored_iae_ordem_abastecimento.local_abastecimento, stored_iae_ordem_abastecimento.data_hora,
        btrim(stored_iae_ordem_abastecimento.cpf_motorista), stored_iae_ordem_abastecimento.odometro, chapa,
        stored_iae_ordem_abastecimento.qtde_combustivel, stored_iae_ordem_abastecimento.vl_combustivel,
        upper(stored_iae_ordem_abastecimento.outros), stored_iae_ordem_abastecimento.vl_outros,
        upper(stored_iae_ordem_abastecimento.autorizacao), 'N',
        coalesce(stored_iae_ordem_abastecimento.usuario, left(dbo.getusuariosessao(), 10)),
        coalesce(nullif(stored_iae_ordem_abastecimento.envio, ''), 'N'), stored_iae_ordem_abastecimento.cupom_fiscal,
        stored_iae_ordem_abastecimento.observacao, nullif(btrim(stored_iae_ordem_abastecimento.cpf_proprietario), ''),
        nullif(btrim(stored_iae_ordem_abastecimento.cpf_abastecido_por), ''), stored_iae_ordem_abastecimento.cen_codigo,
        coalesce(stored_iae_ordem_abastecimento.id_operacao, 0), stored_iae_ordem_abastecimento.num_fatura,
        stored_iae_ordem_abastecimento.id_posto);
    return;
  end if;

  update dbo.ordem_abastecimento o set
      local_abastecimento = stored_iae_ordem_abastecimento.local_abastecimento,
      data_hora = stored_iae_ordem_abastecimento.data_hora,
      cpf_motorista = btrim(stored_iae_ordem_abastecimento.cpf_motorista),
      odometro = stored_iae_ordem_abastecimento.odometro, placa = chapa,
      qtde_combustivel = stored_iae_ordem_abastecimento.qtde_combustivel,
      vl_combustivel = stored_iae_ordem_abastecimento.vl_combustivel,
      outros = upper(stored_iae_ordem_abastecimento.outros), vl_outros = stored_iae_ordem_abastecimento.vl_outros,
      autorizacao = upper(stored_iae_ordem_abastecimento.autorizacao),
      cupom_fiscal = stored_iae_ordem_abastecimento.cupom_fiscal,
      observacao = stored_iae_ordem_abastecimento.observacao,
      cpf_proprietario = nullif(btrim(stored_iae_ordem_abastecimento.cpf_proprietario), ''),
      cpf_abastecido_por = nullif(btrim(stored_iae_ordem_abastecimento.cpf_abastecido_por), ''),
      cen_codigo = stored_iae_ordem_abastecimento.cen_codigo,
      id_operacao = coalesce(stored_iae_ordem_abastecimento.id_operacao, 0),
      num_fatura = stored_iae_ordem_abastecimento.num_fatura, id_posto = stored_iae_ordem_abastecimento.id_posto
   where o.cod_grupoempresa = grupo and o.nr_ordem = stored_iae_ordem_abastecimento.nr_ordem
     and o.cod_combustivel = stored_iae_ordem_abastecimento.cod_combustivel;
end $$;

-- A station's name in capitals; its stamps are the database's clock (the screen fills the users).
create function dbo.valida_ordem_abastecimento_posto(tipo varchar, linha dbo.ordem_abastecimento_posto)
returns dbo.ordem_abastecimento_posto
language plpgsql as $$
begin
  linha.ds_posto := upper(btrim(linha.ds_posto));
  if tipo <> 'E' and coalesce(linha.ds_posto, '') = '' then
    raise exception 'Descrição do posto não informada.';
  end if;
  if tipo = 'I' then
    linha.dh_inclusao := localtimestamp;
  elsif tipo = 'A' then
    linha.dh_alteracao := localtimestamp;
  end if;
  return linha;
end $$;

select dbo.cria_stored_iae('dbo.ordem_abastecimento_posto', 'ret_id_posto', 'Posto');
