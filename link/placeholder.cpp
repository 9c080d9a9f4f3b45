// register link
