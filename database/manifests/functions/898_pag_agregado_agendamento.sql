-- The drivers' pay schedules: their record procedure, the instalments already paid, the
-- instalments a payment run settles, and the files of a schedule.

-- Instalments of the schedule settled by payments that stand (a reversed payment gives them back).
create function dbo.getpagtoagregadoagendamentoqtpagos(id_pag_agregado_agendamento integer)
returns integer
language sql stable as $$
  select count(*)::integer from dbo.pag_agregado_agendamento_parcela p
   where p.id_pag_agregado_agendamento = getpagtoagregadoagendamentoqtpagos.id_pag_agregado_agendamento
$$;

-- "I" creates a schedule, "A" changes or cancels it (`cancelado` true with its reason); a schedule
-- is never deleted. The creation and cancellation stamps are the session's user and the server's
-- clock. Once an instalment is paid only the description, a larger number of instalments and the
-- cancellation can change, so that what was paid keeps the terms it was paid under.
create function dbo.stored_iae_pag_agregado_agendamento(
  tipo varchar(1), id_pag_agregado_agendamento integer, cpf_motorista varchar(11),
  ds_pag_agregado_agendamento varchar(255), qt_parcelas integer, vl_parcela numeric(19,4),
  dt_primeiro_pagto date, tp_desconto boolean, intervalo_dias_entre_parcelas integer,
  usua_inclusao varchar(10), inout ret_id_pag_agregado_agendamento integer default null,
  cancelado boolean default false, dt_cancelamento timestamp default null,
  usua_cancelamento varchar(10) default null, justificativa_cancelamento varchar(500) default null)
language plpgsql as $$
declare
  quem varchar(10) := left(dbo.getusuariosessao(), 10);
  atual dbo.pag_agregado_agendamento;
  cpf_informado varchar(11) := btrim(stored_iae_pag_agregado_agendamento.cpf_motorista);
  descricao varchar(255) := upper(btrim(stored_iae_pag_agregado_agendamento.ds_pag_agregado_agendamento));
  intervalo integer := coalesce(stored_iae_pag_agregado_agendamento.intervalo_dias_entre_parcelas, 0);
  pagas integer;
begin
  perform dbo.exige_usuario();
  if tipo = 'E' then
    raise exception 'Um agendamento não é excluído: cancele-o informando a justificativa.';
  elsif tipo not in ('I', 'A') then
    raise exception 'Tipo de operação inválido: %', tipo;
  end if;
  if tipo = 'A' then
    select * into atual from dbo.pag_agregado_agendamento a
     where a.id_pag_agregado_agendamento = stored_iae_pag_agregado_agendamento.id_pag_agregado_agendamento
     for update;
    if not found then
      raise exception 'Agendamento não cadastrado(a).';
    elsif atual.cancelado then
      raise exception 'O agendamento % está cancelado e não pode ser alterado.', atual.id_pag_agregado_agendamento;
    end if;
    if coalesce(stored_iae_pag_agregado_agendamento.cancelado, false) then
      if coalesce(btrim(justificativa_cancelamento), '') = '' then
        raise exception 'Para cancelar é obrigatório informar justificativa';
      end if;
      update dbo.pag_agregado_agendamento a
         set cancelado = true, dt_cancelamento = localtimestamp(0), usua_cancelamento = quem,
             justificativa_cancelamento = btrim(stored_iae_pag_agregado_agendamento.justificativa_cancelamento)
       where a.id_pag_agregado_agendamento = atual.id_pag_agregado_agendamento;
      ret_id_pag_agregado_agendamento := atual.id_pag_agregado_agendamento;
      return;
    end if;
  end if;

  if coalesce(cpf_informado, '') = '' or not exists (select 1 from dbo.motorista m where m.cpf = cpf_informado) then
    raise exception 'Motorista não cadastrado(a).';
  elsif coalesce(descricao, '') = '' then
    raise exception 'Informe a descrição do agendamento.';
  elsif coalesce(stored_iae_pag_agregado_agendamento.qt_parcelas, 0) < 1 then
    raise exception 'Informe a quantidade de parcelas.';
  elsif coalesce(stored_iae_pag_agregado_agendamento.vl_parcela, 0) <= 0 then
    raise exception 'Informe o valor da parcela.';
  elsif stored_iae_pag_agregado_agendamento.dt_primeiro_pagto is null then
    raise exception 'Informe a data do 1º pagamento.';
  elsif intervalo < 0 or (intervalo = 0 and stored_iae_pag_agregado_agendamento.qt_parcelas > 1) then
    raise exception 'Informe o intervalo em dias entre as parcelas.';
  end if;

  if tipo = 'I' then
    insert into dbo.pag_agregado_agendamento (cpf_motorista, ds_pag_agregado_agendamento, qt_parcelas, vl_parcela,
                                              dt_primeiro_pagto, intervalo_dias_entre_parcelas, tp_desconto,
                                              dt_inclusao, usua_inclusao)
    values (cpf_informado, descricao, stored_iae_pag_agregado_agendamento.qt_parcelas, stored_iae_pag_agregado_agendamento.vl_parcela,
            stored_iae_pag_agregado_agendamento.dt_primeiro_pagto, intervalo,
            coalesce(stored_iae_pag_agregado_agendamento.tp_desconto, false), localtimestamp(0), quem)
    returning dbo.pag_agregado_agendamento.id_pag_agregado_agendamento into ret_id_pag_agregado_agendamento;
    return;
  end if;

  pagas := dbo.getpagtoagregadoagendamentoqtpagos(atual.id_pag_agregado_agendamento);
  if pagas > 0 then
    if cpf_informado <> atual.cpf_motorista or stored_iae_pag_agregado_agendamento.vl_parcela <> atual.vl_parcela
       or stored_iae_pag_agregado_agendamento.dt_primeiro_pagto <> atual.dt_primeiro_pagto
       or intervalo <> atual.intervalo_dias_entre_parcelas
       or coalesce(stored_iae_pag_agregado_agendamento.tp_desconto, false) <> atual.tp_desconto then
      raise exception 'O agendamento já tem % parcela(s) paga(s): só a descrição e a quantidade de parcelas podem ser alteradas.', pagas;
    elsif stored_iae_pag_agregado_agendamento.qt_parcelas < pagas then
      raise exception 'O agendamento já tem % parcela(s) paga(s): a quantidade de parcelas não pode ser menor.', pagas;
    end if;
  end if;
  update dbo.pag_agregado_agendamento a
     set cpf_motorista = cpf_informado, ds_pag_agregado_agendamento = descricao,
         qt_parcelas = stored_iae_pag_agregado_agendamento.qt_parcelas,
         vl_parcela = stored_iae_pag_agregado_agendamento.vl_parcela,
         dt_primeiro_pagto = stored_iae_pag_agregado_agendamento.dt_primeiro_pagto,
         intervalo_dias_entre_parcelas = intervalo,
         tp_desconto = coalesce(stored_iae_pag_agregado_agendamento.tp_desconto, false)
   where a.id_pag_agregado_agendamento = atual.id_pag_agregado_agendamento;
  ret_id_pag_agregado_agendamento := atual.id_pag_agregado_agendamento;
end;
$$;

-- The instalments of the drivers of a payment run that are due by the date the money is paid and
-- not yet settled, of the schedules not cancelled, oldest first; the schedules are locked so that
-- two runs never settle the same instalment.
create function dbo.pag_agregado_parcelas_devidas(motoristas varchar[], ate date)
returns table (id_pag_agregado_agendamento integer, parcela integer, cpf_motorista varchar(11), dt_vencimento date,
               vl_parcela numeric(19,4), tp_desconto boolean)
language plpgsql as $$
begin
  perform 1 from dbo.pag_agregado_agendamento a
   where a.cpf_motorista = any (motoristas) and not a.cancelado
   order by a.id_pag_agregado_agendamento
     for update;
  return query
  select a.id_pag_agregado_agendamento, n, a.cpf_motorista,
         a.dt_primeiro_pagto + (n - 1) * a.intervalo_dias_entre_parcelas, a.vl_parcela, a.tp_desconto
    from dbo.pag_agregado_agendamento a
   cross join lateral generate_series(dbo.getpagtoagregadoagendamentoqtpagos(a.id_pag_agregado_agendamento) + 1,
                                      a.qt_parcelas) n
   where a.cpf_motorista = any (motoristas) and not a.cancelado
     and a.dt_primeiro_pagto + (n - 1) * a.intervalo_dias_entre_parcelas <= ate
   order by a.id_pag_agregado_agendamento, n;
end;
$$;

-- Attaches a file to a schedule ("I": its content and its bare name), changes its observation
-- ("A") or removes it ("E"). Who attached it and when are the session's user and the server's clock.
create function dbo.stored_iae_agendamentomotorista_arquivos(
  tipo varchar(1), id_seq integer, id_agendamento integer, ole_doc bytea, ole_filename varchar(255),
  observacao varchar(255), dt_inclusao timestamp, ds_user varchar(15), inout ret_id_seq integer default null,
  out ret_id_agendamento integer)
language plpgsql as $$
declare
  nome varchar(255) := dbo.nome_arquivo_vinculado(stored_iae_agendamentomotorista_arquivos.ole_filename);
  obs varchar(255) := nullif(btrim(stored_iae_agendamentomotorista_arquivos.observacao), '');
begin
  perform dbo.exige_usuario();
  if tipo = 'I' then
    if coalesce(stored_iae_agendamentomotorista_arquivos.id_agendamento, 0) <= 0
       or not exists (select 1 from dbo.pag_agregado_agendamento a
                       where a.id_pag_agregado_agendamento = stored_iae_agendamentomotorista_arquivos.id_agendamento) then
      raise exception 'Agendamento não cadastrado(a).';
    end if;
    perform dbo.exige_arquivo_vinculado(ole_doc, nome);
    insert into korvelta_check_list.agendamentomotorista_arquivos (id_agendamento, ole_doc, ole_filename, observacao,
                                                                   dt_inclusao, ds_user)
    values (stored_iae_agendamentomotorista_arquivos.id_agendamento, stored_iae_agendamentomotorista_arquivos.ole_doc,
            nome, obs, localtimestamp(0), left(dbo.getusuariosessao(), 15))
    returning korvelta_check_list.agendamentomotorista_arquivos.id_seq into ret_id_seq;
  elsif tipo = 'A' then
    update korvelta_check_list.agendamentomotorista_arquivos a set observacao = obs
     where a.id_seq = stored_iae_agendamentomotorista_arquivos.id_seq
       and a.id_agendamento = stored_iae_agendamentomotorista_arquivos.id_agendamento;
    ret_id_seq := stored_iae_agendamentomotorista_arquivos.id_seq;
  elsif tipo = 'E' then
    delete from korvelta_check_list.agendamentomotorista_arquivos a
     where a.id_seq = stored_iae_agendamentomotorista_arquivos.id_seq
       and a.id_agendamento = stored_iae_agendamentomotorista_arquivos.id_agendamento;
    ret_id_seq := stored_iae_agendamentomotorista_arquivos.id_seq;
  else
    raise exception 'Tipo de operação inválido: %', tipo;
  end if;
  ret_id_agendamento := stored_iae_agendamentomotorista_arquivos.id_agendamento;
end;
$$;
