-- The invoice's history (written by triggers), its lists for the history tab, and the receipt
-- protocol of an invoice.

-- One history line per change of an invoice: what changed, said in the clerk's words.
create function dbo.fatura_registra_historico()
returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  acao varchar(100);
begin
  if new.status_pcbi is distinct from old.status_pcbi then
    acao := case new.status_pcbi when 'C' then 'Cancelamento' when 'B' then 'Baixa' when 'I' then 'Inadimplência'
                                 when 'T' then 'Protesto' else 'Reabertura' end;
  elsif new.data_vencimento is distinct from old.data_vencimento then
    acao := 'Prorrogação do vencimento: ' || coalesce(to_char(old.data_vencimento, 'DD/MM/YYYY'), '') || ' para '
            || coalesce(to_char(new.data_vencimento, 'DD/MM/YYYY'), '');
  elsif new.liberada = 'S' and old.liberada = 'N' then
    acao := 'Liberação';
  elsif new.data_recebida is null and old.data_recebida is not null then
    acao := 'Limpeza do recebimento';
  elsif new.data_recebida is distinct from old.data_recebida then
    acao := 'Recebimento';
  elsif new.impresso = 'S' and old.impresso <> 'S' then
    acao := 'Impressão';
  elsif new.num_prefat_dhl is distinct from old.num_prefat_dhl then
    acao := case when new.num_prefat_dhl is null then 'Desvínculo da pré-fatura DHL ' || old.num_prefat_dhl
                 else 'Vínculo à pré-fatura DHL ' || new.num_prefat_dhl end;
  elsif (new.tot_bruto, new.desconto, new.tot_liquido) is distinct from (old.tot_bruto, old.desconto, old.tot_liquido) then
    acao := 'Alteração de valor';
  elsif row(new.*) is distinct from row(old.*) then
    acao := 'Alteração';
  else
    return new;
  end if;
  insert into dbo.fatura_historico (cod_grupoempresa, numero_fat, ds_acao, usuario)
  values (new.cod_grupoempresa, new.numero_fat, acao, left(dbo.getusuariosessao(), 10));
  return new;
end;
$$;
create trigger fatura_historico after update on dbo.fatura
  for each row execute function dbo.fatura_registra_historico();

-- The "Inclusão" line of every invoice a statement creates, with the session's user read once:
-- an import creates hundreds of invoices in one insert.
create function dbo.fatura_registra_inclusao()
returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  insert into dbo.fatura_historico (cod_grupoempresa, numero_fat, ds_acao, usuario)
  select n.cod_grupoempresa, n.numero_fat, 'Inclusão', left(dbo.getusuariosessao(), 10) from novas n;
  return null;
end;
$$;
create trigger fatura_historico_inclusao after insert on dbo.fatura
  referencing new table as novas for each statement execute function dbo.fatura_registra_inclusao();

-- One history line per ND added to ("I"), removed from ("E") or cancelled on ("X") an invoice.
-- Written once per statement from its transition rows: an invoice of a thousand NDs is generated
-- in one insert, and its history follows in one insert with the session's user read once.
create function dbo.faturaitem_registra_historico()
returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  quem varchar(10) := left(dbo.getusuariosessao(), 10);
begin
  if tg_op = 'INSERT' then
    insert into dbo.faturaitem_historico (cod_grupoempresa_fat, num_fat, cod_grupoempresa, numero_nd, acao, usuario)
    select n.cod_grupoempresa_fat, n.num_fat, n.cod_grupoempresa, n.num_nd, 'I', quem from novas n;
  elsif tg_op = 'DELETE' then
    insert into dbo.faturaitem_historico (cod_grupoempresa_fat, num_fat, cod_grupoempresa, numero_nd, acao, usuario)
    select o.cod_grupoempresa_fat, o.num_fat, o.cod_grupoempresa, o.num_nd, 'E', quem from antigas o;
  else
    insert into dbo.faturaitem_historico (cod_grupoempresa_fat, num_fat, cod_grupoempresa, numero_nd, acao, usuario)
    select n.cod_grupoempresa_fat, n.num_fat, n.cod_grupoempresa, n.num_nd, 'X', quem
      from novas n
      join antigas o using (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd)
     where coalesce(n.status, '') = 'C' and coalesce(o.status, '') <> 'C';
  end if;
  return null;
end;
$$;
create trigger faturaitem_historico_inclusao after insert on dbo.faturaitem
  referencing new table as novas for each statement execute function dbo.faturaitem_registra_historico();
create trigger faturaitem_historico_exclusao after delete on dbo.faturaitem
  referencing old table as antigas for each statement execute function dbo.faturaitem_registra_historico();
create trigger faturaitem_historico_cancelamento after update on dbo.faturaitem
  referencing old table as antigas new table as novas for each statement execute function dbo.faturaitem_registra_historico();

-- The invoice's own history, oldest first.
create function dbo.getfaturahistorico(cod_grupoempresa integer, numero_fat integer)
returns table (seq bigint, ds_acao varchar, dt_inclusao timestamp, usuario varchar)
language sql stable as $$
  select h.seq, h.ds_acao, h.dt_inclusao, h.usuario from dbo.fatura_historico h
   where h.cod_grupoempresa = getfaturahistorico.cod_grupoempresa and h.numero_fat = getfaturahistorico.numero_fat
   order by h.seq;
$$;

-- The history of the invoice's NDs, oldest first, with the action's description.
create function dbo.getfaturaitemhistorico(cod_grupoempresa integer, numero_fat integer)
returns table (cod_grupoempresa integer, numero_nd integer, acao varchar, ds_acao varchar, dt_hora timestamp,
               usuario varchar)
language sql stable as $$
  select h.cod_grupoempresa, h.numero_nd, h.acao,
         (case h.acao when 'C' then 'Crédito' when 'E' then 'Exclusão' when 'I' then 'Inclusão'
                      when 'X' then 'Cancelamento' else '' end)::varchar,
         h.dt_hora, h.usuario
    from dbo.faturaitem_historico h
   where h.cod_grupoempresa_fat = getfaturaitemhistorico.cod_grupoempresa and h.num_fat = getfaturaitemhistorico.numero_fat
   order by h.seq;
$$;

-- The mails sent about an invoice (or the one mail asked for by its id).
create function dbo.getfaturaemail(id_faturaemail bigint, cod_grupoempresa integer, numero_fat integer)
returns table (id_faturaemail bigint, cod_grupoempresa integer, numero_fat integer, ds_subject varchar,
               ds_address varchar, id_formulario varchar)
language sql stable as $$
  select e.id_faturaemail, e.cod_grupoempresa, e.numero_fat, e.ds_subject, e.ds_address, e.id_formulario
    from dbo.fatura_email e
   where (getfaturaemail.id_faturaemail is null or e.id_faturaemail = getfaturaemail.id_faturaemail)
     and e.cod_grupoempresa = getfaturaemail.cod_grupoempresa and e.numero_fat = getfaturaemail.numero_fat
   order by e.id_faturaemail;
$$;

-- Records or clears who received an invoice at the customer. Clearing (limpadadosrecebimento)
-- empties the receiver and the receipt date, and only a pending invoice may be cleared; the
-- delivery manifest that carried the invoice stays. Recording takes the date as "dd/mm/yyyy
-- hh:mi:ss". Refusals come back in retmsg with nothing written.
create function dbo.stored_atualiza_data_entrega_fatura(numero_fatura integer, cod_grupoempresa integer,
  data_recebida varchar(19), recebedor_nome varchar(30), recebedor_rg varchar(15), recebedor_id varchar(20),
  limpadadosrecebimento boolean, out retmsg varchar(255))
language plpgsql as $$
declare
  estado varchar(1);
  recebida timestamp;
begin
  retmsg := null;
  select f.status_pcbi into estado from dbo.fatura f
   where f.cod_grupoempresa = stored_atualiza_data_entrega_fatura.cod_grupoempresa and f.numero_fat = numero_fatura
     for update;
  if not found then
    retmsg := 'Fatura não cadastrada.';
    return;
  end if;
  if estado <> 'P' then
    retmsg := 'Somente o recebimento de uma fatura pendente pode ser alterado.';
    return;
  end if;
  if coalesce(limpadadosrecebimento, false) then
    update dbo.fatura f set data_recebida = null, recebedor_nome = null, recebedor_rg = null, recebedor_id = null,
                            data_acao_recebido = null
     where f.cod_grupoempresa = stored_atualiza_data_entrega_fatura.cod_grupoempresa and f.numero_fat = numero_fatura;
    return;
  end if;
  begin
    recebida := to_timestamp(btrim(data_recebida), 'DD/MM/YYYY HH24:MI:SS')::timestamp;
  exception when others then
    recebida := null;
  end;
  if recebida is null then
    retmsg := 'Data de recebimento inválida: ' || coalesce(data_recebida, '') || '.';
    return;
  end if;
  update dbo.fatura f set data_recebida = recebida, recebedor_nome = nullif(btrim(stored_atualiza_data_entrega_fatura.recebedor_nome), ''),
                          recebedor_rg = nullif(btrim(stored_atualiza_data_entrega_fatura.recebedor_rg), ''),
                          recebedor_id = nullif(btrim(stored_atualiza_data_entrega_fatura.recebedor_id), ''),
                          data_acao_recebido = localtimestamp(0)
   where f.cod_grupoempresa = stored_atualiza_data_entrega_fatura.cod_grupoempresa and f.numero_fat = numero_fatura;
end;
$$;

-- Whether changing this client's received invoice needs a supervisor.
create function dbo.fatura_recebimento_protegido(cod_cnpj_cpf varchar)
returns boolean
language sql stable as $$
  select exists (select 1 from dbo.fatura_recebedor_protegido p where p.raiz_cnpj = dbo.radical_cnpj(cod_cnpj_cpf));
$$;
