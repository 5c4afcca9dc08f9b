-- The record procedures of the fleet registers (vehicles, models, drivers with their insurer
-- releases, operators), generated from their tables, with the checks of each row.

-- A time of day typed "hh:mm", or nothing.
create function dbo.hora_valida(hora varchar)
returns boolean
language sql immutable as $$
  select coalesce(btrim($1), '') = '' or btrim($1) ~ '^([01][0-9]|2[0-3]):[0-5][0-9]$'
$$;

create function dbo.valida_operador(tipo varchar, linha dbo.operador)
returns dbo.operador
language plpgsql as $$
begin
  if tipo = 'E' then
    return linha;
  end if;
  linha.nome := upper(btrim(linha.nome));
  if coalesce(linha.nome, '') = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  -- The registration number and the helper id are the database's (a change keeps the helper id,
  -- which the record procedure does not take, and vehicles point at it).
  if tipo = 'I' then
    linha.matricula := coalesce(linha.matricula, nextval(pg_get_serial_sequence('dbo.operador', 'matricula')));
    linha.id_operador := coalesce(linha.id_operador, nextval(pg_get_serial_sequence('dbo.operador', 'id_operador')));
  end if;
  if not (dbo.hora_valida(linha.util_hora_inicio) and dbo.hora_valida(linha.util_hora_fim)
          and dbo.hora_valida(linha.sab_hora_inicio) and dbo.hora_valida(linha.sab_hora_fim)
          and dbo.hora_valida(linha.domingo_hora_inicio) and dbo.hora_valida(linha.domingo_hora_fim)) then
    raise exception 'Horário inválido: informe hh:mm.';
  end if;
  return linha;
end;
$$;
select dbo.cria_stored_iae('dbo.operador', 'retornamatricula', 'Operador', '{id_operador}');

create function dbo.valida_modeloveiculo(tipo varchar, linha dbo.modeloveiculo)
returns dbo.modeloveiculo
language plpgsql as $$
begin
  linha.sigla := upper(btrim(linha.sigla));
  if tipo <> 'E' and (coalesce(linha.sigla, '') = '' or coalesce(btrim(linha.descricao), '') = '') then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  return linha;
end;
$$;
select dbo.cria_stored_iae('dbo.modeloveiculo', 'retornasig', 'Modelo de Veículo');

create function dbo.valida_motorista(tipo varchar, linha dbo.motorista)
returns dbo.motorista
language plpgsql as $$
begin
  linha.cpf := btrim(linha.cpf);
  if tipo = 'E' then
    return linha;
  end if;
  linha.nome := upper(btrim(linha.nome));
  if coalesce(linha.cpf, '') = '' or coalesce(linha.nome, '') = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if linha.cpf !~ '^\d{11}$' then
    raise exception 'CPF Inválido !!!.';
  end if;
  if not (dbo.hora_valida(linha.expediente_ini) and dbo.hora_valida(linha.expediente_fim)) then
    raise exception 'Horário inválido: informe hh:mm.';
  end if;
  return linha;
end;
$$;
select dbo.cria_stored_iae('dbo.motorista', 'retornacpf', 'Motorista', '{datacad}');

create function dbo.valida_motorista_liberacao_seguro(tipo varchar, linha dbo.motorista_liberacao_seguro)
returns dbo.motorista_liberacao_seguro
language plpgsql as $$
begin
  if tipo <> 'E' and (coalesce(btrim(linha.nome_seguradora), '') = '' or linha.validade_consulta is null) then
    raise exception 'Informe a seguradora e a validade da consulta.';
  end if;
  if tipo = 'I' then
    linha.id_liberacao := coalesce(linha.id_liberacao,
                                   nextval(pg_get_serial_sequence('dbo.motorista_liberacao_seguro', 'id_liberacao')));
    linha.datacad := coalesce(linha.datacad, localtimestamp);
  end if;
  return linha;
end;
$$;
select dbo.cria_stored_iae('dbo.motorista_liberacao_seguro', 'retorna_seq', 'Liberação do seguro', '{datacad}');

create function dbo.valida_veiculo(tipo varchar, linha dbo.veiculo)
returns dbo.veiculo
language plpgsql as $$
begin
  linha.placa := upper(btrim(linha.placa));
  if tipo = 'E' then
    return linha;
  end if;
  if coalesce(linha.placa, '') = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if linha.placa !~ '^[A-Z]{3}[0-9][A-Z0-9][0-9]{2}$' then
    raise exception 'Placa inválida.';
  end if;
  if coalesce(btrim(linha.cnpj_cpf), '') <> ''
     and not exists (select 1 from dbo.motorista m where m.cpf = btrim(linha.cnpj_cpf)) then
    raise exception 'Motorista não cadastrado.';
  end if;
  return linha;
end;
$$;
select dbo.cria_stored_iae('dbo.veiculo', 'retornaplaca', 'Veículo');
