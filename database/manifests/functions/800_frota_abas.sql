-- The record procedures of the fleet registers' further tabs (a driver's occurrence codes and
-- vacations, a vehicle's inspections) and the triggers that keep the driver's record copies and
-- the vehicle's change log.

-- An occurrence code attached to a driver ('I') or taken off ('E', by its sequence). Only a code
-- with a handheld text may be attached. Gives back the sequence and the driver's CPF.
create function dbo.stored_iae_ocorrencia_motorista(tipo varchar(1), cpf_motorista varchar(11),
                                                    seq_ocorrencia integer, cod_ocorrencia varchar(2),
                                                    session varchar(50) default null,
                                                    acao_web varchar(1) default null,
                                                    inout retornacodigo integer default null,
                                                    inout retorna_cpf varchar(11) default null)
language plpgsql as $$
begin
  if tipo = 'E' then
    delete from dbo.motorista_ocorrencia o where o.seq_ocorrencia = stored_iae_ocorrencia_motorista.seq_ocorrencia
    returning o.seq_ocorrencia, o.cpf_motorista into retornacodigo, retorna_cpf;
    if not found then
      raise exception 'Ocorrência do motorista não cadastrada.';
    end if;
    return;
  end if;
  if tipo <> 'I' then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if not exists (select 1 from dbo.codocorrencia c
                  where c.codigo = stored_iae_ocorrencia_motorista.cod_ocorrencia
                    and coalesce(btrim(c.texto_wap), '') <> '') then
    raise exception 'Ocorrência % sem texto WAP: não pode ser atribuída ao motorista.', cod_ocorrencia;
  end if;
  insert into dbo.motorista_ocorrencia (cpf_motorista, cod_ocorrencia)
  values (btrim(stored_iae_ocorrencia_motorista.cpf_motorista), stored_iae_ocorrencia_motorista.cod_ocorrencia)
  returning motorista_ocorrencia.seq_ocorrencia, motorista_ocorrencia.cpf_motorista into retornacodigo, retorna_cpf;
end;
$$;

create function dbo.valida_motorista_ferias(tipo varchar, linha dbo.motorista_ferias)
returns dbo.motorista_ferias
language plpgsql as $$
begin
  if tipo = 'E' then
    return linha;
  end if;
  if linha.ferias_ini is null or linha.ferias_fim is null then
    raise exception 'Informe o início e o final das férias.';
  end if;
  if linha.ferias_fim < linha.ferias_ini then
    raise exception 'O final das férias é anterior ao início.';
  end if;
  if tipo = 'I' then
    linha.seq := coalesce(linha.seq, nextval(pg_get_serial_sequence('dbo.motorista_ferias', 'seq')));
  end if;
  return linha;
end;
$$;
select dbo.cria_stored_iae('dbo.motorista_ferias', 'retorna_seq', 'Férias do motorista');

-- The inspection's year is four digits; the user who records it is the session's.
create function dbo.valida_veiculo_inspecao(tipo varchar, linha dbo.veiculo_inspecao)
returns dbo.veiculo_inspecao
language plpgsql as $$
begin
  if tipo = 'E' then
    return linha;
  end if;
  if coalesce(btrim(linha.ano_exercicio), '') !~ '^\d{4}$' then
    raise exception 'Informe o Ano Base com quatro dígitos.';
  end if;
  linha.placa_veiculo := upper(btrim(linha.placa_veiculo));
  linha.usua_inclusao := coalesce(nullif(btrim(linha.usua_inclusao), ''), left(dbo.getusuariosessao(), 10));
  if tipo = 'I' then
    linha.seq := coalesce(linha.seq, nextval(pg_get_serial_sequence('dbo.veiculo_inspecao', 'seq')));
  end if;
  linha.dh_inclusao := coalesce(linha.dh_inclusao, localtimestamp);
  return linha;
end;
$$;
select dbo.cria_stored_iae('dbo.veiculo_inspecao', 'retorna_seq', 'Inspeção do veículo', '{dh_inclusao}');

-- A copy of the driver's record as each insert or change left it.
create function dbo.motorista_registra_alteracao()
returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  insert into dbo.motorista_alteracoes
  select (jsonb_populate_record(null::dbo.motorista_alteracoes,
            to_jsonb(new) || jsonb_build_object(
              'seq', nextval(pg_get_serial_sequence('dbo.motorista_alteracoes', 'seq')),
              'usua_alteracao', left(dbo.getusuariosessao(), 10),
              'dt_alteracao', localtimestamp))).*;
  return null;
end;
$$;
create trigger motorista_alteracoes after insert or update on dbo.motorista
  for each row execute function dbo.motorista_registra_alteracao();

-- The vehicle's change log: the names of the fields a change altered, when it altered any.
create function dbo.veiculo_registra_alteracao()
returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  campos text;
begin
  select string_agg(upper(n.key), ', ' order by n.key) into campos
    from jsonb_each(to_jsonb(new)) n
    join jsonb_each(to_jsonb(old)) o on o.key = n.key
   where n.value is distinct from o.value;
  if campos is not null then
    insert into dbo.veiculo_log (placa, usua_alteracao, campos_alterados)
    values (new.placa, left(dbo.getusuariosessao(), 10), left(campos, 2000));
  end if;
  return null;
end;
$$;
create trigger veiculo_log after update on dbo.veiculo
  for each row execute function dbo.veiculo_registra_alteracao();
