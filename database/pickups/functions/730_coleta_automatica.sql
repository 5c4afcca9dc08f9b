-- Record procedures of the automatic pick-up models. Each call is one statement, so one
-- transaction; refusals raise the screen's own texts.

-- The weekday names the models use, Sunday (0) first.
create function dbo.semana_por_coleta_auto(dia integer)
returns varchar(20)
language sql immutable as $$
  select (array['Domingo', 'Segunda-feira', 'Terça-feira', 'Quarta-feira', 'Quinta-feira', 'Sexta-feira',
                'Sábado'])[dia + 1];
$$;

-- Includes ("I"), changes ("A") or deletes ("E") the model of a client. A new model gets its
-- seven weekdays, all active. Answers the client.
create function dbo.stored_iae_coleta_auto_modelo(
  tipo varchar(1), cod_cnpj_cpf varchar(14), cod_grupoempresa integer, pagador varchar(1), tipo_tabela varchar(1),
  avista varchar(1), conteudo varchar(20), embalagem varchar(20), contato varchar(30), volume_total integer,
  peso_total numeric, observacao varchar(250), ativo varchar(1), cgc_pagador varchar(14), email varchar(255),
  sig_competencia_coleta varchar(3), emergencia varchar(1), inout retornacodigo varchar(14))
language plpgsql as $$
declare
  cliente varchar(14) := btrim(cod_cnpj_cpf);
begin
  if tipo = 'E' then
    delete from dbo.coleta_auto_modelo m where m.cod_cnpj_cpf = cliente;
    retornacodigo := cliente;
    return;
  end if;
  if coalesce(btrim(contato), '') = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if nullif(btrim(cgc_pagador), '') is not null
     and not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = btrim(cgc_pagador)) then
    raise exception 'Cliente não Encontrado.';
  end if;
  if tipo = 'I' then
    insert into dbo.coleta_auto_modelo (cod_cnpj_cpf, cod_grupoempresa, pagador, tipo_tabela, avista, conteudo, embalagem,
                                        contato, volume_total, peso_total, observacao, ativo, cgc_pagador, email,
                                        sig_competencia_coleta, emergencia)
    values (cliente, cod_grupoempresa, coalesce(pagador, 'C'), coalesce(tipo_tabela, 'A'), coalesce(avista, 'N'),
            conteudo, embalagem, btrim(contato), coalesce(volume_total, 0), coalesce(peso_total, 0), observacao,
            coalesce(ativo, 'S'), nullif(btrim(cgc_pagador), ''), lower(btrim(email)), sig_competencia_coleta,
            coalesce(emergencia, 'N'));
    insert into dbo.coleta_auto_semana (cod_cnpj_cpf, semana_por, sequencia, ativo)
    select cliente, dbo.semana_por_coleta_auto(d), d, 'S' from generate_series(0, 6) d;
  elsif tipo = 'A' then
    update dbo.coleta_auto_modelo m
       set cod_grupoempresa = stored_iae_coleta_auto_modelo.cod_grupoempresa,
           pagador = coalesce(stored_iae_coleta_auto_modelo.pagador, 'C'),
           tipo_tabela = coalesce(stored_iae_coleta_auto_modelo.tipo_tabela, 'A'),
           avista = coalesce(stored_iae_coleta_auto_modelo.avista, 'N'),
           conteudo = stored_iae_coleta_auto_modelo.conteudo, embalagem = stored_iae_coleta_auto_modelo.embalagem,
           contato = btrim(stored_iae_coleta_auto_modelo.contato),
           volume_total = coalesce(stored_iae_coleta_auto_modelo.volume_total, 0),
           peso_total = coalesce(stored_iae_coleta_auto_modelo.peso_total, 0),
           observacao = stored_iae_coleta_auto_modelo.observacao,
           ativo = coalesce(stored_iae_coleta_auto_modelo.ativo, 'S'),
           cgc_pagador = nullif(btrim(stored_iae_coleta_auto_modelo.cgc_pagador), ''),
           email = lower(btrim(stored_iae_coleta_auto_modelo.email)),
           sig_competencia_coleta = stored_iae_coleta_auto_modelo.sig_competencia_coleta,
           emergencia = coalesce(stored_iae_coleta_auto_modelo.emergencia, 'N')
     where m.cod_cnpj_cpf = cliente;
    if not found then
      raise exception 'Modelo de Coleta Automática não encontrado.';
    end if;
  else
    raise exception 'Ação inválida: %', tipo;
  end if;
  retornacodigo := cliente;
end;
$$;

-- Switches a weekday of a model active or inactive ("A"); weekdays are neither added nor removed.
create function dbo.stored_iae_coleta_auto_semana(tipo varchar(1), cod_cnpj_cpf varchar(14), semana_por varchar(20),
                                                  ativo varchar(1), inout retornacodigo varchar(14),
                                                  inout retornasemana varchar(20))
language plpgsql as $$
begin
  if coalesce(btrim(semana_por), '') = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if tipo <> 'A' then
    raise exception 'Os dias da semana do modelo não são incluídos nem excluídos.';
  end if;
  update dbo.coleta_auto_semana s set ativo = coalesce(stored_iae_coleta_auto_semana.ativo, 'S')
   where s.cod_cnpj_cpf = btrim(stored_iae_coleta_auto_semana.cod_cnpj_cpf)
     and s.semana_por = stored_iae_coleta_auto_semana.semana_por;
  if not found then
    raise exception 'Dia da semana não encontrado no modelo.';
  end if;
  retornacodigo := btrim(cod_cnpj_cpf);
  retornasemana := semana_por;
end;
$$;

-- Includes, changes or deletes a time of a weekday of a model. The time is a valid time of day;
-- a payer "C", "F" or "T" needs its tax id, "A" does not; the active choice and the payer are
-- required. Answers the client, the weekday and the time ("hh:mm:ss").
create function dbo.stored_iae_coleta_auto_horario(
  tipo varchar(1), cod_cnpj_cpf varchar(14), semana_por varchar(20), horario varchar(8), ativo varchar(1),
  pagador varchar(1), cod_cnpj_cpf_pagador varchar(14), observacao varchar(250), conteudo varchar(20),
  embalagem varchar(20), local_coleta varchar(40), local_coleta_endereco_log varchar(6),
  local_coleta_endereco varchar(40), local_coleta_endereco_nr varchar(6), local_coleta_endereco_compl varchar(20),
  local_coleta_bairro varchar(20), local_coleta_cod_cidade integer, local_coleta_cep varchar(8),
  local_coleta_fone varchar(20), local_coleta_cod_cnpj_cpf varchar(14), id_modal integer, emergencia varchar(1),
  out retornacodigo varchar(14), out retornasemana varchar(20), out retornahorario varchar(8))
language plpgsql as $$
declare
  cliente varchar(14) := btrim(cod_cnpj_cpf);
  hora time(0);
begin
  if coalesce(btrim(horario), '') = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if btrim(horario) !~ '^([01][0-9]|2[0-3]):[0-5][0-9](:[0-5][0-9])?$' then
    raise exception 'Hora Inválida. [ 00:00:00 ate 23:59:59 ]';
  end if;
  hora := btrim(horario)::time;
  if tipo = 'E' then
    delete from dbo.coleta_auto_horario h
     where h.cod_cnpj_cpf = cliente and h.semana_por = stored_iae_coleta_auto_horario.semana_por and h.horario = hora;
  else
    if pagador in ('C', 'F', 'T') and coalesce(btrim(cod_cnpj_cpf_pagador), '') = '' then
      raise exception 'CNPJ/CPF Esta Inválido.';
    end if;
    if coalesce(ativo, '') not in ('S', 'N') then
      raise exception 'Ativo (Sim ou Não) .';
    end if;
    if coalesce(pagador, '') not in ('C', 'F', 'T', 'A') then
      raise exception 'Escolha Pagador (Remetente ou Destinatário ou Terceiro).';
    end if;
    if nullif(btrim(cod_cnpj_cpf_pagador), '') is not null
       and not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = btrim(cod_cnpj_cpf_pagador)) then
      raise exception 'Cliente não Encontrado.';
    end if;
    insert into dbo.coleta_auto_horario as h (cod_cnpj_cpf, semana_por, horario, ativo, pagador, cod_cnpj_cpf_pagador,
           observacao, conteudo, embalagem, local_coleta, local_coleta_endereco_log, local_coleta_endereco,
           local_coleta_endereco_nr, local_coleta_endereco_compl, local_coleta_bairro, local_coleta_cod_cidade,
           local_coleta_cep, local_coleta_fone, local_coleta_cod_cnpj_cpf, id_modal, emergencia)
    values (cliente, semana_por, hora, ativo, pagador, nullif(btrim(cod_cnpj_cpf_pagador), ''), observacao, conteudo,
            embalagem, local_coleta, local_coleta_endereco_log, local_coleta_endereco, local_coleta_endereco_nr,
            local_coleta_endereco_compl, local_coleta_bairro, local_coleta_cod_cidade, nullif(btrim(local_coleta_cep), ''),
            local_coleta_fone, nullif(btrim(local_coleta_cod_cnpj_cpf), ''), id_modal, emergencia)
    on conflict on constraint coleta_auto_horario_pkey do update
       set ativo = excluded.ativo, pagador = excluded.pagador, cod_cnpj_cpf_pagador = excluded.cod_cnpj_cpf_pagador,
           observacao = excluded.observacao, conteudo = excluded.conteudo, embalagem = excluded.embalagem,
           local_coleta = excluded.local_coleta, local_coleta_endereco_log = excluded.local_coleta_endereco_log,
           local_coleta_endereco = excluded.local_coleta_endereco, local_coleta_endereco_nr = excluded.local_coleta_endereco_nr,
           local_coleta_endereco_compl = excluded.local_coleta_endereco_compl, local_coleta_bairro = excluded.local_coleta_bairro,
           local_coleta_cod_cidade = excluded.local_coleta_cod_cidade, local_coleta_cep = excluded.local_coleta_cep,
           local_coleta_fone = excluded.local_coleta_fone, local_coleta_cod_cnpj_cpf = excluded.local_coleta_cod_cnpj_cpf,
           id_modal = excluded.id_modal, emergencia = excluded.emergencia
     where tipo = 'A';
    if not found then
      raise exception 'Horário já cadastrado para este dia da semana.';
    end if;
  end if;
  retornacodigo := cliente;
  retornasemana := semana_por;
  retornahorario := to_char(hora, 'HH24:MI:SS');
end;
$$;
