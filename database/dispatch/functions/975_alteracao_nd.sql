-- Whether a dispatch note may still be opened for change as far as its electronic transport
-- document goes: '' when it may; the refusal when its authorised CT-e (status 100, not split off)
-- was issued more than 168 hours ago, past the term in which a CT-e may be cancelled, so a
-- changed note could no longer be issued again. The payer, the user's company group and the
-- user are part of the callers' signature and do not change the answer.
create function dbo.ndhomologada(grp integer, nd integer, pagador varchar, grp_usuario integer, usuario varchar)
returns varchar(255)
language sql stable as $$
  select coalesce((select 'O CT-e ' || c.cd_cte || ' desta Nota de Despacho foi autorizado há mais de 168 horas '
                          'e não pode mais ser cancelado.'
                     from dbo.cte c
                    where c.cod_grupoempresa = $1 and c.numero_nd = $2 and c.status = 100
                      and coalesce(c.tp_cte, 'N') <> 'D' and c.dt_emissao < localtimestamp - interval '168 hours'
                    order by c.dt_emissao desc, c.cd_cte desc
                    limit 1), '')::varchar(255)
$$;

-- The notice a dispatch note gives when it is opened for change: its authorised CT-e, which the
-- changed note will no longer match; '' when it has none.
create function dbo.stored_verifica_nd_mensagens_diversas(grp integer, nd integer, out ret_msg varchar(255))
language sql stable as $$
  select coalesce((select 'Atenção! Esta Nota de Despacho possui o CT-e autorizado ' || c.cd_cte ||
                          '. Após gravar a alteração, cancele-o e emita um novo CT-e.'
                     from dbo.cte c
                    where c.cod_grupoempresa = $1 and c.numero_nd = $2 and c.status = 100
                      and coalesce(c.tp_cte, 'N') <> 'D'
                    order by c.dt_emissao desc, c.cd_cte desc
                    limit 1), '')::varchar(255)
$$;
